// What the server tells its operator: /health, which asks the database, and the log lines of
// the records taken and refused (the request lines of the HTTP layer are tested with the
// program, in server_process_test.py).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "server/log.h"
#include "server/server_fixture.h"
#include "server/shift_records.h"

namespace quillory::testing {
namespace {

// Checks what an operator sees, through a service run in process. The health test breaks the
// database behind a running service and compares the answers before and after. The log tests
// capture standard error around a series of sends, split it into lines here and match them with
// the sends in order, so one stray or broken line upsets the rest. The escaping that keeps a line
// whole is also tested by itself.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ServerHealth, SaysOkWhileTheDatabaseAnswersAnd503WithTheReasonWhenItFails) {
    char folder[] = "/tmp/quillory-health-XXXXXX";
    // mkdtemp writes the final name over the XXXXXX, so the text must be a writable array. A
    // database in a file is needed because a second connection has to reach it later.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string db = std::string(folder) + "/board.db";
    {
        // The block closes the service and the store before the folder is removed.
        server::Store store(db);
        server::Clock clock(true);
        server::Service service(store, clock, std::string(64, '5'), ServerFixture::quiet());
        server::Request get;
        get.method = "GET";
        // No key is sent: health answers anybody.
        get.path = "/health";
        server::Response ok = service.handle(get);
        EXPECT_EQ(ok.status, 200);
        EXPECT_EQ(ok.contentType, "application/json");
        EXPECT_EQ(nlohmann::json::parse(ok.body), (nlohmann::json{{"status", "ok"}}));
        get.method = "POST";
        EXPECT_EQ(service.handle(get).status, 405);

        // The database stops answering the server's reads: the table they read is gone.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
        // Dropped through a separate connection, so the service learns of it from its next read
        // and not from a call of its own.
        ASSERT_EQ(sqlite3_exec(other, "DROP TABLE autopilot", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
        // The request is reused and was left at POST by the check above.
        get.method = "GET";
        const server::Response down = service.handle(get);
        EXPECT_EQ(down.status, 503);
        const auto j = nlohmann::json::parse(down.body);
        EXPECT_EQ(j["status"], "unavailable");
        // The reason joins the server's own words with the database's, and the latter name the
        // missing table. So the answer comes from a real query, not from the connection merely
        // being open.
        EXPECT_NE(j["error"].get<std::string>().find("the database does not answer: "),
                  std::string::npos)
            << down.body;
        EXPECT_NE(j["error"].get<std::string>().find("autopilot"), std::string::npos) << down.body;
    }
    std::filesystem::remove_all(folder);
}

TEST(ServerLog, ARecordTakenOrRefusedIsOneLineWithItsReason) {
    server::ServiceOptions options = ServerFixture::quiet();
    options.log = true;
    ServerFixture s(options);
    // Made before any ticket is taken. That works because the day's seed is the same for everyone;
    // the sends below differ in key and ticket while the shift stays the same.
    const std::string genuine = makeShiftRecord(s.todaysSeed(), s.today(), "placeholder");
    const std::string ann = ServerFixture::newKey();
    const Issued ticket = s.ticket(ann, "Ann");
    s.advanceSeconds(recordSeconds(genuine) + 60);

    ::testing::internal::CaptureStderr();
    // Capturing begins after the ticket is taken, so the lines belong to these sends alone. The
    // statuses are kept and compared once the capture has ended.
    const int unknown = s.send(ServerFixture::newKey(), genuine).status;
    const int noTicket = s.send(ann, withTicket(genuine, "never-issued")).status;
    const int taken = s.send(ann, withTicket(genuine, ticket.ticket)).status;
    // The same record and ticket a second time: the first send used the ticket up, hence 409.
    const int twice = s.send(ann, withTicket(genuine, ticket.ticket)).status;
    // A reason that quotes the sender's bytes stays on one line of the log.
    const int damaged = s.send(ann, "quillory record 2\nprogram \x1b[2J\nsee\rthis\n").status;
    const std::vector<std::string> lines = linesOf(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(unknown, 401);
    EXPECT_EQ(noTicket, 403);
    EXPECT_EQ(taken, 201);
    EXPECT_EQ(twice, 409);
    EXPECT_EQ(damaged, 422);

    // The lines are indexed below, so a wrong count has to stop the test. Five sends giving five
    // lines also shows that the line breaks in the damaged record did not get through.
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    // The key is unknown and has no name to go with it, so the line gives the address; the others
    // name the player.
    EXPECT_EQ(lines[0], "quillory-server: refused a record from 127.0.0.1 (401): this key is not "
                        "registered: ask for a ticket first");
    EXPECT_EQ(lines[1],
              "quillory-server: refused a record of Ann (403): no such ticket was issued");
    // What the shift achieved follows the day, so the start and the rank are compared and the
    // middle is left open.
    EXPECT_EQ(lines[2].rfind("quillory-server: took shift 1 of Ann on " + s.today() + ": ", 0), 0u)
        << lines[2];
    EXPECT_NE(lines[2].find(", rank 1 of 1"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "quillory-server: refused a record of Ann (409): this ticket was used "
                        "already");
    EXPECT_EQ(lines[4].rfind("quillory-server: refused a record of Ann (422): the record cannot "
                             "be read: ",
                             0),
              0u)
        << lines[4];
    // Printable ASCII runs from 0x20 to 0x7e. The escape character in the damaged record would
    // fail this, and so would a byte above 0x7f, whether char is signed or not.
    for (const std::string& line : lines)
        for (const char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
}

TEST(ServerLog, WhatComesFromOutsideIsEscapedAndCut) {
    EXPECT_EQ(server::logSafe("/day/2026-12-25"), "/day/2026-12-25");
    // The backslash is doubled, so a real backslash cannot be mistaken for the start of an escape.
    // The two bytes of the UTF-8 letter are escaped one by one.
    EXPECT_EQ(server::logSafe("a\nb\r\x1b\\ \xc3\xa9"), "a\\x0ab\\x0d\\x1b\\\\ \\xc3\\xa9");
    // The cut text is 200 characters and three dots, 203 in all.
    EXPECT_EQ(server::logSafe(std::string(300, 'x'), 200), std::string(200, 'x') + "...");
}

}  // namespace
}  // namespace quillory::testing
