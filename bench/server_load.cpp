// The board under load on loopback: the server in this process on a free port of 127.0.0.1
// with a fresh database and the test clock; 100 readers fetch the day's board page and its
// JSON as fast as they are answered while senders send genuine records on fresh tickets.
// Prints the readers' times (median, 99th percentile, slowest) and the records taken a
// second. Bounded in time (--seconds, default 10); it stops by itself.
//   build/bench/server-load [--seconds N] [--readers N] [--senders N] [--verify-threads N]
//                           [--pause-ms N]   (a reader's pause between its requests)
//                           [--log 1]        (the server's log lines on standard error, as
//                                             the service writes them; off by default)
//                           [--db URL]       (an empty PostgreSQL database in place of SQLite)
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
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

namespace {

struct Times {
    std::mutex mutex;
    std::vector<double> page;
    std::vector<double> json;
    long failures = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

int argument(int argc, char** argv, const char* name, int fallback) {
    for (int k = 1; k + 1 < argc; ++k)
        if (std::string(argv[k]) == name) return std::atoi(argv[k + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::clamp(argument(argc, argv, "--seconds", 10), 1, 600);
    const int readers = std::clamp(argument(argc, argv, "--readers", 100), 1, 1000);
    const int senders = std::clamp(argument(argc, argv, "--senders", 4), 0, 64);
    const int verifyThreads = std::clamp(argument(argc, argv, "--verify-threads", 2), 1, 64);
    // A reader's pause between its requests (0: none, as fast as it is answered).
    const int pauseMs = std::clamp(argument(argc, argv, "--pause-ms", 0), 0, 10'000);
    const bool log = argument(argc, argv, "--log", 0) != 0;

    char folder[] = "/tmp/quillory-server-load-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    int status = 0;
    {
        std::string database = std::string(folder) + "/board.db";
        for (int k = 1; k + 1 < argc; ++k)
            if (std::string(argv[k]) == "--db") database = argv[k + 1];
        server::Store store(database);
        server::Clock clock(true);
        server::ServiceOptions options;
        options.log = log;
        options.sendsPerMinutePerAddress = 0;
        options.sendsPerMinutePerPlayer = 0;
        options.verifyThreads = static_cast<size_t>(verifyThreads);
        options.verifyQueue = static_cast<size_t>(verifyThreads) * 4;
        server::Service service(store, clock, std::string(64, '3'), options);
        server::HttpOptions http;
        http.port = 0;
        http.log = log;
        http.threads = std::clamp(argument(argc, argv, "--threads", 128), 1, 1024);
        server::HttpServer server(service, http);
        std::string error;
        if (!server.bind(error)) {
            std::fprintf(stderr, "server-load: %s\n", error.c_str());
            return 1;
        }
        std::thread serving([&server] { server.run(); });
        const int port = server.port();
        const server::Day day = server::dayOf(clock.nowMs());
        const std::string dayText = server::dayText(day);

        // The records and their tickets, prepared before the clock: a record for every
        // send a sender could make in the time.
        const int records = senders * (seconds * 200 / std::max(senders, 1) + 4);
        std::printf("server-load: making a genuine record and %d tickets\n", records);
        const std::string base =
            testing::makeShiftRecord(service.seedOf(day), dayText, "placeholder");
        std::vector<std::pair<std::string, std::string>> sends;  // key, record
        for (int k = 0; k < records; ++k) {
            const std::string key = server::randomHex(32);
            server::Request r;
            r.method = "POST";
            r.path = "/api/v1/tickets";
            r.headers = {{"Authorization", "Bearer " + key}};
            r.body = nlohmann::json{{"name", "P" + std::to_string(k)}}.dump();
            r.remoteAddress = "127.0.0.1";
            const auto ticket = nlohmann::json::parse(service.handle(r).body);
            sends.emplace_back(key, testing::withTicket(base, ticket["ticket"]));
        }
        clock.advance(int64_t{3} * 3600 * 1000);

        Times times;
        std::atomic<bool> done{false};
        std::atomic<int> next{0};
        std::atomic<long> taken{0};
        std::atomic<long> refused{0};
        std::vector<std::thread> threads;
        const auto start = Steady::now();
        for (int k = 0; k < readers; ++k)
            threads.emplace_back([&, k] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_read_timeout(10, 0);
                std::vector<double> page, json;
                long failures = 0;
                for (int n = k; !done; ++n) {
                    const bool asJson = n % 2 == 1;
                    const auto t0 = Steady::now();
                    auto answer =
                        client.Get(asJson ? "/api/v1/days/" + dayText : "/day/" + dayText);
                    const double ms =
                        std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
                    if (!answer || answer->status != 200) {
                        if (++failures <= 2)
                            std::fprintf(stderr, "server-load: a read failed: %s\n",
                                         answer ? std::to_string(answer->status).c_str()
                                                : httplib::to_string(answer.error()).c_str());
                        continue;
                    }
                    (asJson ? json : page).push_back(ms);
                    if (pauseMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                }
                std::lock_guard lock(times.mutex);
                times.page.insert(times.page.end(), page.begin(), page.end());
                times.json.insert(times.json.end(), json.begin(), json.end());
                times.failures += failures;
            });
        for (int k = 0; k < senders; ++k)
            threads.emplace_back([&] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(60, 0);
                while (!done) {
                    const int n = next++;
                    if (n >= static_cast<int>(sends.size())) break;
                    httplib::Headers headers = {
                        {"Authorization", "Bearer " + sends[static_cast<size_t>(n)].first}};
                    auto answer = client.Post("/api/v1/records", headers,
                                              sends[static_cast<size_t>(n)].second,
                                              "application/octet-stream");
                    if (answer && answer->status == 201) {
                        ++taken;
                    } else {
                        ++refused;
                        std::fprintf(stderr, "server-load: refused: %d %s\n",
                                     answer ? answer->status : 0,
                                     answer ? answer->body.c_str()
                                            : httplib::to_string(answer.error()).c_str());
                    }
                }
            });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        done = true;
        for (std::thread& t : threads)
            t.join();
        const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
        server.stop();
        serving.join();
        service.stop();

        std::printf(
            "server-load: %d readers (pausing %d ms), %d senders, %d verify threads, %.1f s\n",
            readers, pauseMs, senders, verifyThreads, elapsed);
        for (auto [name, v] :
             {std::pair<const char*, std::vector<double>*>{"board page", &times.page},
              {"board JSON", &times.json}}) {
            const size_t count = v->size();
            std::printf(
                "  %-10s %8zu answers (%6.0f/s)  median %.2f ms  p99 %.2f ms  slowest %.1f ms\n",
                name, count, static_cast<double>(count) / elapsed, percentile(*v, 0.5),
                percentile(*v, 0.99), percentile(*v, 1.0));
        }
        std::printf("  records   %8ld taken (%.1f/s), %ld refused; %ld reads failed\n",
                    taken.load(), static_cast<double>(taken.load()) / elapsed, refused.load(),
                    times.failures);
        if (refused > 0 || times.failures > 0) status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
