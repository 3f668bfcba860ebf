// The board under load on loopback: readers fetch a day's board page and its JSON as fast
// as they are answered (or with a pause) while senders send genuine records on fresh
// tickets. Prints the readers' times (median, 99th percentile, slowest) and the records
// taken a second. Bounded in time (--seconds, default 10); it stops by itself.
//
// By default the server runs in this process on a free port of 127.0.0.1 with a fresh
// SQLite database (or --db URL) and the test clock. With --servers it loads servers that
// are already running on 127.0.0.1 (started with --test-clock and --send-limit 0, which
// lifts the limits per address and per player), one or more on one database: the tickets
// are asked of them in turn, the record is made from the ticket's seed, and every clock is
// moved 3 hours forward (POST /api/v1/test/advance) before the load starts, so that the
// records' times fit between their tickets and their arrival.
//
// A sender sends its record first to the server after the one that issued its ticket; a
// record answered 503 or lost with its connection is sent again to the next server after a
// pause, until it is answered otherwise (a record answered 409 "this ticket was used
// already" then was taken by an earlier send). When the time is up the readers stop and
// each sender finishes the record it holds (for at most 20 s more).
//
//   build/bench/server-load [--seconds N] [--readers N] [--senders N] [--verify-threads N]
//                           [--pause-ms N]   (a reader's pause between its requests)
//                           [--log 1]        (the server's log lines on standard error, as
//                                             the service writes them; off by default)
//                           [--db URL]       (an empty PostgreSQL database in place of SQLite)
//                           [--servers PORT[,PORT...]]  (running servers on 127.0.0.1)
//                           [--records N]    (tickets prepared; default enough for the time)
//                           [--out FILE]     (every figure, the timeline of each server and
//                                             the outcome of every record sent, as JSON)
//                           [--control 1]    (lines "INDEX PORT" on standard input move a
//                                             server of --servers to another port, as when
//                                             it was restarted)
//                           [--faults 1]     (failed reads and sends are expected: the exit
//                                             status says only whether the load ran)
//                           [--prepare-only FILE]  (the tickets and records, one JSON object
//                                             {key, ticket, record} a line; no load)
// Exit status: 0 when every read was answered 200 and every record taken (or, with
// --faults 1, when the load ran); 1 otherwise; 2 on a wrong command line.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/clock.h"
#include "server/crypto.h"
#include "server/http_server.h"
#include "server/service.h"
#include "server/shift_records.h"
#include "server/store.h"

using namespace quillory;
using Steady = std::chrono::steady_clock;
using nlohmann::json;

namespace {

constexpr int64_t advanceSeconds = 3 * 3600;

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k)
        if (std::string(argv[k]) == name) return std::atoi(argv[k + 1]);
    return fallback;
}

std::string textArgument(int argc, char** argv, const char* name) {
    for (int k = 1; k + 1 < argc; ++k)
        if (std::string(argv[k]) == name) return argv[k + 1];
    return "";
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

json figures(std::vector<double> v, double elapsed) {
    const size_t count = v.size();
    return {{"count", count},
            {"perSecond", static_cast<double>(count) / elapsed},
            {"p50", percentile(v, 0.5)},
            {"p99", percentile(v, 0.99)},
            {"max", percentile(v, 1.0)}};
}

// A server on 127.0.0.1 whose port may move (--control), and a client of it for one thread.
struct Target {
    std::atomic<int> port{0};
    std::atomic<int> moves{0};
};

class Connection {
  public:
    Connection(Target& target, int readSeconds) : target_(target), readSeconds_(readSeconds) {}
    httplib::Client& client() {
        const int moves = target_.moves;
        if (!client_ || moves != moves_) {
            moves_ = moves;
            client_ = std::make_unique<httplib::Client>("127.0.0.1", target_.port.load());
            client_->set_keep_alive(true);
            client_->set_connection_timeout(2, 0);
            client_->set_read_timeout(readSeconds_, 0);
        }
        return *client_;
    }
    void reset() { client_.reset(); }

  private:
    Target& target_;
    int readSeconds_;
    int moves_ = -1;
    std::unique_ptr<httplib::Client> client_;
};

// What a reader saw, by second of the run and by server.
struct Seen {
    std::vector<double> page, json;
    std::map<int, long> statuses;                  // 0: no answer
    std::map<int, std::set<std::string>> samples;  // a few bodies of each refusal
    std::vector<std::vector<long>> ok, failed;     // [server][second]
};

struct Send {
    std::string key;
    std::string ticket;
    size_t base = 0;  // which record it carries
    int issuedBy = 0;
    // Filled by the sender that takes it.
    bool sent = false;
    std::vector<std::string> attempts;  // "STATUS@SERVER", status 0: no answer
    int status = 0;                     // the last answer's
    std::string body;
    int64_t id = 0;
    int takenBy = -1;
    double takenAt = 0;  // seconds into the run
};

void count(std::vector<std::vector<long>>& v, size_t server, double at) {
    const size_t second = static_cast<size_t>(std::max(0.0, at));
    if (v[server].size() <= second) v[server].resize(second + 1, 0);
    ++v[server][second];
}

void add(std::vector<long>& to, const std::vector<long>& from) {
    if (to.size() < from.size()) to.resize(from.size(), 0);
    for (size_t t = 0; t < from.size(); ++t)
        to[t] += from[t];
}

std::string jsonString(const httplib::Result& answer) {
    return answer ? answer->body : httplib::to_string(answer.error());
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::clamp(argument(argc, argv, "--seconds", 10), 1, 600);
    const int readers = std::clamp(argument(argc, argv, "--readers", 100), 0, 1000);
    const int senders = std::clamp(argument(argc, argv, "--senders", 4), 0, 200);
    const int verifyThreads = std::clamp(argument(argc, argv, "--verify-threads", 2), 1, 64);
    // A reader's pause between its requests (0: none, as fast as it is answered).
    const int pauseMs = std::clamp(argument(argc, argv, "--pause-ms", 0), 0, 10'000);
    const bool log = argument(argc, argv, "--log", 0) != 0;
    const bool faults = argument(argc, argv, "--faults", 0) != 0;
    const bool control = argument(argc, argv, "--control", 0) != 0;
    const std::string out = textArgument(argc, argv, "--out");
    const std::string prepareOnly = textArgument(argc, argv, "--prepare-only");
    const std::string servers = textArgument(argc, argv, "--servers");
    // Enough tickets for the senders' time at 200 records a second, and a few each.
    const int records =
        std::clamp(argument(argc, argv, "--records", seconds * 200 + senders * 4), 0, 100'000);

    std::vector<std::unique_ptr<Target>> targets;
    {
        std::stringstream list(servers);
        for (std::string port; std::getline(list, port, ',');) {
            const int p = std::atoi(port.c_str());
            if (p <= 0 || p > 65535) {
                std::fprintf(stderr, "server-load: --servers takes ports of 127.0.0.1: %s\n",
                             servers.c_str());
                return 2;
            }
            targets.push_back(std::make_unique<Target>());
            targets.back()->port = p;
        }
    }
    if (!prepareOnly.empty() && targets.empty()) {
        std::fprintf(stderr, "server-load: --prepare-only needs --servers\n");
        return 2;
    }

    // The server in this process, when none is given.
    char folder[] = "/tmp/quillory-server-load-XXXXXX";
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::Clock> clock;
    std::unique_ptr<server::Service> service;
    std::unique_ptr<server::HttpServer> inProcess;
    std::thread serving;
    if (targets.empty()) {
        if (::mkdtemp(folder) == nullptr) return 1;
        std::string database = std::string(folder) + "/board.db";
        if (const std::string db = textArgument(argc, argv, "--db"); !db.empty()) database = db;
        store = std::make_unique<server::Store>(database);
        clock = std::make_unique<server::Clock>(true);
        server::ServiceOptions options;
        options.log = log;
        options.sendsPerMinutePerAddress = 0;
        options.sendsPerMinutePerPlayer = 0;
        options.verifyThreads = static_cast<size_t>(verifyThreads);
        options.verifyQueue = static_cast<size_t>(verifyThreads) * 4;
        service = std::make_unique<server::Service>(*store, *clock, std::string(64, '3'), options);
        server::HttpOptions http;
        http.port = 0;
        http.log = log;
        http.threads = std::clamp(argument(argc, argv, "--threads", 128), 1, 1024);
        inProcess = std::make_unique<server::HttpServer>(*service, http);
        std::string error;
        if (!inProcess->bind(error)) {
            std::fprintf(stderr, "server-load: %s\n", error.c_str());
            return 1;
        }
        serving = std::thread([&] { inProcess->run(); });
        targets.push_back(std::make_unique<Target>());
        targets.back()->port = inProcess->port();
    }
    const size_t servings = targets.size();
    int status = 0;

    // The tickets, asked of the servers in turn by 16 threads, and a genuine record for
    // each day and seed they name.
    std::printf("server-load: asking %zu server(s) for %d tickets\n", servings, records);
    std::fflush(stdout);
    std::vector<Send> sends(static_cast<size_t>(records));
    std::vector<std::pair<std::string, std::string>> days;  // day, seed of each ticket
    days.resize(sends.size());
    {
        const std::string prefix = server::randomHex(2);
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> askers;
        for (int t = 0; t < 16; ++t)
            askers.emplace_back([&] {
                std::vector<std::unique_ptr<Connection>> to;
                for (auto& target : targets)
                    to.push_back(std::make_unique<Connection>(*target, 30));
                for (int k = next++; k < records && !failed; k = next++) {
                    Send& s = sends[static_cast<size_t>(k)];
                    s.key = server::randomHex(32);
                    s.issuedBy = static_cast<int>(static_cast<size_t>(k) % servings);
                    const std::string name = "L" + prefix + "-" + std::to_string(k);
                    auto answer = to[static_cast<size_t>(s.issuedBy)]->client().Post(
                        "/api/v1/tickets", {{"Authorization", "Bearer " + s.key}},
                        json{{"name", name}}.dump(), "application/json");
                    const json ticket = answer && answer->status == 200
                                            ? json::parse(answer->body, nullptr, false)
                                            : json();
                    const auto text = [&ticket](const char* name) {
                        return ticket.is_object() && ticket.contains(name) &&
                                       ticket[name].is_string()
                                   ? ticket[name].get<std::string>()
                                   : std::string();
                    };
                    s.ticket = text("ticket");
                    days[static_cast<size_t>(k)] = {text("day"), text("seed")};
                    if (s.ticket.empty() || days[static_cast<size_t>(k)].first.empty() ||
                        days[static_cast<size_t>(k)].second.empty()) {
                        std::fprintf(stderr, "server-load: no ticket: %d %s\n",
                                     answer ? answer->status : 0, jsonString(answer).c_str());
                        failed = true;
                        return;
                    }
                }
            });
        for (std::thread& t : askers)
            t.join();
        if (failed) status = 1;
    }
    std::vector<std::string> bases;
    std::string dayText = server::dayText(server::dayOf(server::Clock(false).nowMs()));
    if (status == 0) {
        std::map<std::pair<std::string, std::string>, size_t> made;
        for (size_t k = 0; k < sends.size(); ++k) {
            auto [it, fresh] = made.emplace(days[k], bases.size());
            if (fresh) {
                std::printf("server-load: making a genuine record of %s\n", days[k].first.c_str());
                std::fflush(stdout);
                bases.push_back(testing::makeShiftRecord(std::stoull(days[k].second), days[k].first,
                                                         "placeholder"));
            }
            sends[k].base = it->second;
        }
        if (!sends.empty()) dayText = days[0].first;
        // Every server's clock forward, so that a whole shift fits since the tickets.
        if (clock) clock->advance(advanceSeconds * 1000);
        for (size_t t = 0; t < servings && !clock; ++t) {
            Connection to(*targets[t], 30);
            auto answer =
                to.client().Post("/api/v1/test/advance", json{{"seconds", advanceSeconds}}.dump(),
                                 "application/json");
            if (!answer || answer->status != 200) {
                std::fprintf(stderr,
                             "server-load: the clock of 127.0.0.1:%d did not move (is it "
                             "started with --test-clock?): %s\n",
                             targets[t]->port.load(), jsonString(answer).c_str());
                status = 1;
            }
        }
    }

    if (status == 0 && !prepareOnly.empty()) {
        std::ofstream file(prepareOnly, std::ios::binary | std::ios::trunc);
        for (const Send& s : sends)
            file << json{{"key", s.key},
                         {"ticket", s.ticket},
                         {"record", testing::withTicket(bases[s.base], s.ticket)}}
                        .dump()
                 << '\n';
        file.close();
        if (!file) status = 1;
        std::printf("server-load: %zu tickets and records in %s\n", sends.size(),
                    prepareOnly.c_str());
    }

    if (status == 0 && prepareOnly.empty()) {
        if (control)
            std::thread([&targets] {
                for (std::string line; std::getline(std::cin, line);) {
                    std::istringstream words(line);
                    size_t index = 0;
                    int port = 0;
                    if (words >> index >> port && index < targets.size() && port > 0 &&
                        port <= 65535) {
                        targets[index]->port = port;
                        ++targets[index]->moves;
                    }
                }
            }).detach();

        std::mutex mutex;
        Seen all;
        all.ok.resize(servings);
        all.failed.resize(servings);
        std::atomic<bool> done{false};
        std::atomic<int> next{0};
        std::atomic<long> taken{0};
        std::vector<std::thread> threads;
        const auto start = Steady::now();
        const auto since = [&start] {
            return std::chrono::duration<double>(Steady::now() - start).count();
        };
        std::printf("server-load: running %d readers and %d senders for %d s\n", readers, senders,
                    seconds);
        std::fflush(stdout);
        for (int k = 0; k < readers; ++k)
            threads.emplace_back([&, k] {
                const size_t server = static_cast<size_t>(k) % servings;
                Connection to(*targets[server], 10);
                Seen seen;
                seen.ok.resize(servings);
                seen.failed.resize(servings);
                for (int n = k; !done; ++n) {
                    const bool asJson = n % 2 == 1;
                    const auto t0 = Steady::now();
                    auto answer =
                        to.client().Get(asJson ? "/api/v1/days/" + dayText : "/day/" + dayText);
                    const double ms =
                        std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
                    const int code = answer ? answer->status : 0;
                    ++seen.statuses[code];
                    if (code != 200) {
                        count(seen.failed, server, since());
                        if (seen.samples[code].size() < 3)
                            seen.samples[code].insert(jsonString(answer).substr(0, 300));
                        if (!answer) to.reset();
                        // Not a storm of refusals: a moment before the next try.
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        continue;
                    }
                    count(seen.ok, server, since());
                    (asJson ? seen.json : seen.page).push_back(ms);
                    if (pauseMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                }
                std::lock_guard lock(mutex);
                all.page.insert(all.page.end(), seen.page.begin(), seen.page.end());
                all.json.insert(all.json.end(), seen.json.begin(), seen.json.end());
                for (auto [code, n] : seen.statuses)
                    all.statuses[code] += n;
                for (auto& [code, bodies] : seen.samples)
                    for (const std::string& b : bodies)
                        if (all.samples[code].size() < 3) all.samples[code].insert(b);
                for (size_t s = 0; s < servings; ++s) {
                    add(all.ok[s], seen.ok[s]);
                    add(all.failed[s], seen.failed[s]);
                }
            });
        for (int k = 0; k < senders; ++k)
            threads.emplace_back([&, k] {
                std::vector<std::unique_ptr<Connection>> to;
                for (auto& target : targets)
                    to.push_back(std::make_unique<Connection>(*target, 60));
                std::minstd_rand jitter(static_cast<unsigned>(k) + 1);
                while (!done) {
                    const int n = next++;
                    if (n >= records) break;
                    Send& s = sends[static_cast<size_t>(n)];
                    s.sent = true;
                    const std::string record = testing::withTicket(bases[s.base], s.ticket);
                    size_t server = (static_cast<size_t>(s.issuedBy) + 1) % servings;
                    // Sent again after a 503 or a lost answer, to the next server; the last
                    // record finished within 20 s of the end.
                    for (;;) {
                        auto answer = to[server]->client().Post(
                            "/api/v1/records", {{"Authorization", "Bearer " + s.key}}, record,
                            "application/octet-stream");
                        s.status = answer ? answer->status : 0;
                        s.body = jsonString(answer).substr(0, 300);
                        s.attempts.push_back(std::to_string(s.status) + "@" +
                                             std::to_string(server));
                        if (s.status == 201) {
                            const json body = json::parse(answer->body, nullptr, false);
                            if (body.is_object() && body.contains("id") &&
                                body["id"].is_number_integer())
                                s.id = body["id"];
                            s.takenBy = static_cast<int>(server);
                            s.takenAt = since();
                            ++taken;
                            break;
                        }
                        if (s.status != 0 && s.status != 503) break;
                        if (!answer) to[server]->reset();
                        if (since() > seconds + 20.0) break;
                        server = (server + 1) % servings;
                        std::this_thread::sleep_for(
                            std::chrono::milliseconds(100 + jitter() % 100));
                    }
                }
            });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        done = true;
        for (std::thread& t : threads)
            t.join();
        const double elapsed = since();

        std::vector<double> both = all.page;
        both.insert(both.end(), all.json.begin(), all.json.end());
        long refused = 0, sentAgain = 0, sentCount = 0;
        json outcomes = json::array();
        for (const Send& s : sends) {
            if (!s.sent) continue;
            ++sentCount;
            if (s.status != 201) ++refused;
            sentAgain += static_cast<long>(s.attempts.size()) - 1;
            outcomes.push_back({{"ticket", s.ticket},
                                {"status", s.status},
                                {"body", s.body},
                                {"id", s.id},
                                {"attempts", s.attempts},
                                {"takenBy", s.takenBy},
                                {"takenAt", s.takenAt}});
        }
        long failedReads = 0;
        for (auto [code, n] : all.statuses)
            if (code != 200) failedReads += n;

        std::printf("server-load: %d readers (pausing %d ms), %d senders, %zu server(s), %.1f s\n",
                    readers, pauseMs, senders, servings, elapsed);
        for (auto [name, v] :
             {std::pair<const char*, std::vector<double>*>{"board page", &all.page},
              {"board JSON", &all.json},
              {"both", &both}}) {
            const size_t n = v->size();
            std::printf(
                "  %-10s %8zu answers (%6.0f/s)  median %.2f ms  p99 %.2f ms  slowest %.1f ms\n",
                name, n, static_cast<double>(n) / elapsed, percentile(*v, 0.5),
                percentile(*v, 0.99), percentile(*v, 1.0));
        }
        std::printf(
            "  records   %8ld taken (%.1f/s), %ld of %ld not taken, %ld sent again; %ld reads "
            "failed\n",
            taken.load(), static_cast<double>(taken.load()) / elapsed, refused, sentCount,
            sentAgain, failedReads);
        for (auto& [code, bodies] : all.samples)
            for (const std::string& b : bodies)
                std::printf("  a read answered %d: %s\n", code, b.c_str());
        if (!faults && (refused > 0 || failedReads > 0)) status = 1;

        if (!out.empty()) {
            json timeline = json::array();
            for (size_t t = 0; t < servings; ++t)
                timeline.push_back({{"port", targets[t]->port.load()},
                                    {"reads", all.ok[t]},
                                    {"readFailures", all.failed[t]}});
            json statuses = json::object(), samples = json::object();
            for (auto [code, n] : all.statuses)
                statuses[std::to_string(code)] = n;
            for (auto& [code, bodies] : all.samples)
                samples[std::to_string(code)] = bodies;
            const json report = {{"seconds", elapsed},
                                 {"readers", readers},
                                 {"senders", senders},
                                 {"pauseMs", pauseMs},
                                 {"day", dayText},
                                 {"reads",
                                  {{"page", figures(all.page, elapsed)},
                                   {"json", figures(all.json, elapsed)},
                                   {"all", figures(both, elapsed)},
                                   {"statuses", statuses},
                                   {"samples", samples}}},
                                 {"taken", taken.load()},
                                 {"takenPerSecond", static_cast<double>(taken.load()) / elapsed},
                                 {"timeline", timeline},
                                 {"sends", outcomes}};
            std::ofstream file(out, std::ios::binary | std::ios::trunc);
            file << report.dump(1) << '\n';
            file.close();
            if (!file) status = 1;
        }
    }

    if (inProcess) {
        inProcess->stop();
        serving.join();
        service->stop();
        service.reset();
        store.reset();
        std::filesystem::remove_all(folder);
    }
    return status;
}
