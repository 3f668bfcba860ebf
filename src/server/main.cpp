// quillory-server: the board of the daily shift. See docs/server.md.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/safe_file.h"
#include "server/crypto.h"
#include "server/http_server.h"
#include "server/request_parsing.h"
#include "server/service.h"
#include "server/site.h"
#include "server/store.h"

using namespace quillory;
using namespace quillory::server;

namespace {

// The defaults named here are repeated by hand from Options below, and the 5-second pause from
// HttpOptions, so a change in one place needs the other. main prints this on standard error after
// a bad command line and on standard output for --help.
constexpr const char* usage =
    "Usage: quillory-server [--listen ADDRESS:PORT] [--db FILE] [--secret-file FILE]\n"
    "                       [--tls-cert FILE --tls-key FILE] [--verify-threads N]\n"
    "                       [--send-limit N] [--request-seconds N] [--site DIR]\n"
    "                       [--trusted-proxy ADDRESS]... [--db-max-mb N] [--test-clock]\n"
    "The board of the daily shift: tickets, records verified by replaying them, and the\n"
    "pages of the board.\n"
    "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8765; port 0: any free one)\n"
    "  --db FILE              the SQLite database (default quillory-board.db), made when missing\n"
    "  --db postgresql://USER@HOST[:PORT]/DB\n"
    "                         or a PostgreSQL database, which several servers may share\n"
    "  --secret-file FILE     the server's secret, 64 hexadecimal digits (default: FILE.secret\n"
    "                         beside the database, made on first start with mode 0600)\n"
    "  --tls-cert FILE, --tls-key FILE\n"
    "                         serve HTTPS with this certificate chain and key (PEM)\n"
    "  --verify-threads N     threads that replay records (default 2)\n"
    "  --send-limit N         tickets and records a minute from one address (default 30;\n"
    "                         0: no limit); a player may send a third of it in records\n"
    "  --request-seconds N    a request takes at most N seconds from its first byte to its\n"
    "                         answer's last (default 30); a client that sends or reads more\n"
    "                         slowly is cut off, as is one that pauses for 5 seconds\n"
    "  --site DIR             serve the game's page at /play from DIR (the site that\n"
    "                         scripts/build-web.sh makes in build-web/site; default: none)\n"
    "  --trusted-proxy ADDRESS\n"
    "                         a proxy (an IPv4 or IPv6 address; repeatable) whose\n"
    "                         X-Forwarded-For is believed: a request from it is counted for\n"
    "                         the limits per address (and logged) as from the rightmost\n"
    "                         address of that header that is not a trusted proxy\n"
    "  --db-max-mb N          the SQLite database grows to at most N MB (default: as far\n"
    "                         as the disk allows); past it, as on a full disk, tickets and\n"
    "                         records are refused with 503 and nothing is written\n"
    "  --test-clock           FOR TESTS ONLY: adds POST /api/v1/test/advance, which moves\n"
    "                         the server's clock forward; the clock's offset is kept in the\n"
    "                         database, one for every server on it\n";

// What the command line sets; a field left alone keeps its default. An unset secretFile has a
// meaning of its own: main then uses the database's name plus .secret, and parse refuses it for
// PostgreSQL.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string db = "quillory-board.db";
    std::optional<std::string> secretFile;
    std::string tlsCert;
    std::string tlsKey;
    int verifyThreads = 2;
    int sendLimit = 30;
    int requestSeconds = 30;
    bool testClock = false;
    std::string site;
    std::vector<std::string> trustedProxies;  // canonical
    int dbMaxMb = 0;
};

// Reads a plain decimal number from 0 to most; signs, spaces and empty text are refused. value is
// written only on success, so a refused text leaves the old one in place. Callers that need at
// least 1 test for 0 themselves.
bool number(const std::string& text, int most, int& value) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow before it is compared with most.
    if (text.empty() || text.size() > 9) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > most) return false;
    value = v;
    return true;
}

// The command line, or the reason it is wrong.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error, bool& help) {
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Takes the argument after the current one and moves k onto it, so that the loop does not
        // read it again as an option. A missing or empty value fails; the purely numeric options
        // then replace this message with their own.
        auto value = [&](std::string& out) {
            if (k + 1 >= args.size() || args[k + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++k];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a mistake later on the line still wins over the help text.
            help = true;
        } else if (a == "--test-clock") {
            o.testClock = true;
        } else if (a == "--listen") {
            if (!value(v)) return false;
            // The last colon parts the port from the address, so an IPv6 address may come with or
            // without brackets: [::1]:8765 and ::1:8765 both give host ::1 and port 8765.
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !number(v.substr(colon + 1), 65535, o.port)) {
                error = "--listen takes ADDRESS:PORT, not " + v;
                return false;
            }
            o.host = v.substr(0, colon);
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
        } else if (a == "--trusted-proxy") {
            if (!value(v)) return false;
            const auto address = canonicalAddress(v);
            if (!address) {
                error = "--trusted-proxy takes an IPv4 or IPv6 address, not " + v;
                return false;
            }
            o.trustedProxies.push_back(*address);
        } else if (a == "--db-max-mb") {
            if (!value(v) || !number(v, 1'000'000, o.dbMaxMb) || o.dbMaxMb == 0) {
                error = "--db-max-mb takes a number of MB from 1 to 1000000";
                return false;
            }
        } else if (a == "--site") {
            if (!value(o.site)) return false;
        } else if (a == "--db") {
            if (!value(o.db)) return false;
        } else if (a == "--secret-file") {
            if (!value(v)) return false;
            o.secretFile = v;
        } else if (a == "--tls-cert") {
            if (!value(o.tlsCert)) return false;
        } else if (a == "--tls-key") {
            if (!value(o.tlsKey)) return false;
        } else if (a == "--verify-threads") {
            if (!value(v) || !number(v, 64, o.verifyThreads) || o.verifyThreads == 0) {
                error = "--verify-threads takes a number from 1 to 64";
                return false;
            }
        } else if (a == "--send-limit") {
            if (!value(v) || !number(v, 1'000'000, o.sendLimit)) {
                error = "--send-limit takes a number (0: no limit)";
                return false;
            }
        } else if (a == "--request-seconds") {
            if (!value(v) || !number(v, 3600, o.requestSeconds) || o.requestSeconds == 0) {
                error = "--request-seconds takes a number from 1 to 3600";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // The checks from here on concern pairs of options, which may come in any order, so they wait
    // until the whole line is read.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        error = "HTTPS needs both --tls-cert and --tls-key";
        return false;
    }
    if (o.dbMaxMb > 0 && Store::isPostgresUrl(o.db)) {
        error = "--db-max-mb is for a SQLite database (PostgreSQL keeps its own limits)";
        return false;
    }
    // No file beside a database that is not a file: the servers share the secret's.
    if (Store::isPostgresUrl(o.db) && !o.secretFile) {
        error = "a PostgreSQL database needs --secret-file (the same file for every server)";
        return false;
    }
    return true;
}

// The secret from its file, made there on first start; the reason when it cannot be had.
bool loadSecret(const std::string& file, std::string& secret, std::string& error) {
    std::string text;
    // Missing is the only status that can lead to a new secret; a file that is there but unfit
    // ends the start instead of being replaced.
    switch (readFileSafely(file, 1024, text)) {
    case ReadStatus::Ok:
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!isHex(text, 64)) {
            error = file + ": the secret is not 64 lower-case hexadecimal digits";
            return false;
        }
        secret = text;
        return true;
    case ReadStatus::Missing: {
        struct stat st {};
        // Reported missing yet visible to stat: without this check a file that merely cannot be
        // read would be taken for a first start.
        if (::stat(file.c_str(), &st) == 0) {
            error = file + ": cannot read the secret";
            return false;
        }
        // This text must pass the check above at the next start, so the call has to yield 64
        // lower-case digits.
        secret = randomHex(32);
        // The process's file mode mask is 077: the file is the owner's alone.
        if (!writeFileSafely(file, secret + "\n") || ::chmod(file.c_str(), 0600) != 0) {
            error = file + ": cannot write the secret";
            return false;
        }
        return true;
    }
    default:
        error = file + ": not a plain file holding the secret";
        return false;
    }
}

}  // namespace

// Returns 2 for a bad command line, 1 when starting or serving fails with a reason, and 0 after
// --help or once run() has returned.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    bool help = false;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options, error, help)) {
        std::cerr << "quillory-server: " << error << "\n" << usage;
        return 2;
    }
    if (help) {
        std::cout << usage;
        return 0;
    }
    // The database and the secret are the owner's alone.
    ::umask(077);
    // SIGTERM and SIGINT are taken by one thread, which stops the server.
    sigset_t stopSignals;
    // Threads inherit the signal mask of the thread that makes them, so the signals are blocked
    // here, before this code starts any. A thread begun earlier could take SIGTERM by its default
    // action and end the process without the orderly stop below.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    try {
        std::string secret;
        if (!loadSecret(options.secretFile.value_or(options.db + ".secret"), secret, error)) {
            std::cerr << "quillory-server: " << error << "\n";
            return 1;
        }
        // The order of these locals matters, as they are destroyed in reverse: the HTTP server
        // holds a reference to the service, and the service is given a pointer to the site.
        Site site;
        if (!options.site.empty() && !site.load(options.site, error)) {
            std::cerr << "quillory-server: " << error << "\n";
            return 1;
        }
        // Widened before multiplying: 2048 MB is already 2147483648 bytes, one more than a 32-bit
        // int holds. With no limit given the product is 0.
        Store store(options.db, 4, int64_t{options.dbMaxMb} * 1024 * 1024);
        Clock clock(options.testClock);
        ServiceOptions so;
        so.verifyThreads = static_cast<size_t>(options.verifyThreads);
        so.verifyQueue = static_cast<size_t>(options.verifyThreads) * 4;
        so.sendsPerMinutePerAddress = options.sendLimit;
        // A third of the address's limit, 30 giving 10, but at least 1: a limit of 2 would divide
        // to 0, which stands for no limit.
        so.sendsPerMinutePerPlayer =
            options.sendLimit == 0 ? 0 : std::max(1, options.sendLimit / 3);
        if (site.loaded()) so.site = &site;
        so.trustedProxies = options.trustedProxies;
        Service service(store, clock, secret, so);
        HttpOptions ho;
        ho.host = options.host;
        ho.port = options.port;
        ho.tlsCert = options.tlsCert;
        ho.tlsKey = options.tlsKey;
        ho.requestSeconds = options.requestSeconds;
        // A pause is not allowed to outlast the whole request: --request-seconds 3 lowers the
        // pause limit to 3 as well.
        ho.pauseSeconds = std::min(5, options.requestSeconds);
        HttpServer http(service, ho);
        if (!http.bind(error)) {
            std::cerr << "quillory-server: " << error << "\n";
            return 1;
        }
        // Comes after bind, so a start that fails on the address ends before this work begins.
        service.startAutopilot();
        // sigwait takes the signal while it stays blocked, so http.stop() runs as ordinary code in
        // a thread and not in a signal handler, where few calls are permitted.
        std::thread stopper([&http, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            http.stop();
        });
        const bool ipv6 = options.host.find(':') != std::string::npos;
        // Printed after bind so that port() can give the port really taken when 0 was asked for,
        // and flushed so that a reader behind a pipe sees it at once. parse removed the brackets
        // of an IPv6 host, and a URL needs them back.
        std::cout << "quillory-server: listening on "
                  << (options.tlsCert.empty() ? "http" : "https") << "://"
                  << (ipv6 ? "[" + options.host + "]" : options.host) << ":" << http.port() << "/"
                  << (options.testClock ? " (test clock)" : "") << "\n"
                  << std::flush;
        http.run();
        // Stopped by a signal, or the listening socket failed: wake the signal thread.
        pthread_kill(stopper.native_handle(), SIGTERM);
        // After a socket failure the SIGTERM just sent is what lets sigwait return; without it
        // this join would wait on. After a real signal the extra one changes nothing, because
        // SIGTERM is blocked in that thread.
        stopper.join();
        service.stop();
        std::cout << "quillory-server: stopped\n" << std::flush;
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "quillory-server: " << failure.what() << "\n";
        return 1;
    }
}
