/*
 * Drives a whole server in process: requests go straight to the service's handler, with no socket
 * between. The store, the clock and the service built on both are public, so a test can act
 * through the API or reach behind it. Moving the clock goes through the API too, so a test can
 * take a ticket, let a shift's time pass and then send its record without waiting.
 */
#pragma once
// A service on a fresh database (testDatabase()) with the test clock, and its API spoken as a
// client would.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/clock.h"
#include "server/crypto.h"
#include "server/service.h"
#include "server/store.h"
#include "server/test_database.h"

namespace quillory::testing {

struct Issued {
    std::string day;
    uint64_t seed = 0;
    std::string ticket;
};

class ServerFixture {
  public:
    // The secret is the same in every fixture, so two of them on one database derive the same seed
    // for a day, as two servers of one board must.
    explicit ServerFixture(server::ServiceOptions options = quiet(),
                           const std::string& database = testDatabase(), int64_t maxBytes = 0)
        : store(database, 4, maxBytes), clock(true),
          service(store, clock, std::string(64, '5'), options) {}

    static server::ServiceOptions quiet() {
        server::ServiceOptions o;
        o.log = false;
        o.sendsPerMinutePerAddress = 0;
        o.sendsPerMinutePerPlayer = 0;
        return o;
    }

    server::Response call(const std::string& method, const std::string& path,
                          const std::string& body = "", const std::string& key = "",
                          const std::string& type = "application/json",
                          const std::string& address = "127.0.0.1") {
        server::Request r;
        r.method = method;
        r.path = path;
        r.body = body;
        r.remoteAddress = address;
        // An empty key sends no Authorization header at all, rather than an empty one.
        if (!key.empty()) r.headers.emplace_back("Authorization", "Bearer " + key);
        r.headers.emplace_back("Content-Type", type);
        return service.handle(r);
    }

    static std::string newKey() { return server::randomHex(32); }

    Issued ticket(const std::string& key, const std::string& name) {
        const server::Response r =
            call("POST", "/api/v1/tickets", nlohmann::json{{"name", name}}.dump(), key);
        // ASSERT_EQ needs a void function, so a refusal is only noted here; the parsing below then
        // throws if the fields are absent.
        EXPECT_EQ(r.status, 200) << r.body;
        const auto j = nlohmann::json::parse(r.body);
        // The seed travels as text because a JSON number read as a double is exact only up to
        // 2^53.
        return {j.at("day").get<std::string>(), std::stoull(j.at("seed").get<std::string>()),
                j.at("ticket").get<std::string>()};
    }

    server::Response send(const std::string& key, const std::string& record) {
        return call("POST", "/api/v1/records", record, key, "application/octet-stream");
    }

    void advanceSeconds(int64_t seconds) {
        const server::Response r =
            call("POST", "/api/v1/test/advance", nlohmann::json{{"seconds", seconds}}.dump());
        // A failure here returns from this function only; the calling test goes on.
        ASSERT_EQ(r.status, 200) << r.body;
    }

    // The test clock starts at the real time: a test that moves it on by hours and means to
    // stay within one day moves it first to 0100 of the next day, whatever the time it runs.
    void advanceToOneOClock() {
        const int64_t now = clock.nowMs();
        // The division drops part of a second and the added one makes up for it: from 22:30:00.500
        // there are 8,999,500 ms to go, so 9000 s are added and the clock reads 01:00:00.500,
        // never short of 0100.
        advanceSeconds((server::dayStartMs(server::dayOf(now) + 1) + 3'600'000 - now) / 1000 + 1);
    }

    uint64_t todaysSeed() { return service.seedOf(server::dayOf(clock.nowMs())); }
    std::string today() const { return server::dayText(server::dayOf(clock.nowMs())); }

    // Members are built in this order, and the service's constructor is given the other two, so it
    // must stay last.
    server::Store store;
    server::Clock clock;
    server::Service service;
};

inline std::string errorOf(const server::Response& r) {
    // With exceptions off, a body that isn't JSON parses to a discarded value, which is no object,
    // so the raw body is returned.
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_object() && j.contains("error") ? j["error"].get<std::string>() : r.body;
}

// The time of the record's last line, in seconds, rounded up.
inline int64_t recordSeconds(const std::string& record) {
    int64_t last = 0;
    size_t pos = 0;
    while (pos < record.size()) {
        const size_t end = record.find('\n', pos);
        const std::string line = record.substr(pos, end - pos);
        // Lines without a leading time are passed over, so the last timed line counts even when
        // untimed ones follow it.
        if (!line.empty() && line[0] >= '1' && line[0] <= '9' &&
            line.find(' ') != std::string::npos)
            last = std::stoll(line.substr(0, line.find(' ')));
        // Without the test for npos, a last line with no newline would wrap the position to 0 and
        // loop for ever.
        pos = end == std::string::npos ? record.size() : end + 1;
    }
    // Times are in milliseconds: 61500 gives 62, and an exact 62000 gives 63, so the result is
    // always past the last line.
    return last / 1000 + 1;
}

}  // namespace quillory::testing
