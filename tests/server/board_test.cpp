// The board's API and pages apart from the verification: names and keys, tickets, the limits,
// what a page shows while its day is open and once it has closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "server/clock.h"
#include "server/http_server.h"
#include "server/pages.h"
#include "server/rate_limit.h"
#include "server/request_parsing.h"
#include "server/server_fixture.h"
#include "server/shift_records.h"
#include "server/site.h"
#include "server/verify.h"
#include "server/verify_queue.h"
#include "support/temp_dir.h"

namespace quillory::testing {
namespace {

// Drives the board's service in process, without a network: a test makes a ServerFixture, sends
// requests through it and judges status, body and error text. The usual path is to take a ticket,
// make a record from that ticket's seed and day, put the ticket into it, move the fixture's clock
// past the record's length and send it. Days and limits follow that clock, so a test crosses
// midnight without waiting; the queue's deadlines run on real time instead. Parsing, address, page
// and gzip functions are called directly, with tables of inputs and expected results.
TEST(ServerTickets, OneTicketAPlayerADayAndNamesBelongToTheirFirstKey) {
    ServerFixture s;
    const std::string ann = ServerFixture::newKey();
    const Issued first = s.ticket(ann, "Ann");
    const Issued again = s.ticket(ann, "Ann");
    // Asking again is harmless: the same key and name on the same day get the ticket already
    // issued, not a second one.
    EXPECT_EQ(first.ticket, again.ticket);
    EXPECT_EQ(first.seed, again.seed);
    EXPECT_EQ(first.seed, s.todaysSeed());
    EXPECT_EQ(first.day, server::dayText(server::dayOf(s.clock.nowMs())));

    // The name is Ann's whatever the case.
    const server::Response taken =
        s.call("POST", "/api/v1/tickets", R"({"name":"ANN"})", ServerFixture::newKey());
    // Names are compared without regard to case, yet the reason quotes the name as it was asked
    // for, ANN and not Ann.
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(errorOf(taken), "the name ANN belongs to another player");

    // Another day, another ticket and seed.
    s.advanceSeconds(86400);
    // 86400 seconds is one whole day, so the clock stands at the same hour of the next day. The
    // key keeps its name and gets a fresh ticket.
    const Issued tomorrow = s.ticket(ann, "Ann");
    EXPECT_NE(tomorrow.ticket, first.ticket);
    EXPECT_NE(tomorrow.seed, first.seed);
}

TEST(ServerTickets, WhatIsNotAKeyOrANameIsRefusedWithItsReason) {
    ServerFixture s;
    const std::string key = ServerFixture::newKey();
    struct Case {
        std::string body;
        std::string key;
        int status;
        std::string reason;
    };
    // Each body breaks one rule, so the reason shows which check refused it. The key cut by one
    // character has 63 digits; "Seventeen letters" is 9 + 1 + 7 = 17 characters, one over the
    // limit. The 5000 spaces are not JSON either, but the answer speaks of size, so the length is
    // checked before the body is parsed.
    const std::vector<Case> cases = {
        {R"({"name":"Ann"})", "", 401, "no key: send the header Authorization: Bearer KEY"},
        {R"({"name":"Ann"})", key.substr(1), 401,
         "the key is not 64 lower-case hexadecimal digits"},
        {R"({"name":""})", key, 400, "a name has 1 to 16 characters"},
        {R"({"name":"Seventeen letters"})", key, 400, "a name has 1 to 16 characters"},
        {R"({"name":" Ann"})", key, 400, "a name does not begin or end with a space"},
        {R"({"name":"<b>Ann</b>"})", key, 400,
         "a name has only letters, digits, spaces, '-', '_' and '.'"},
        {R"({"name":"Ann\u00e9"})", key, 400,
         "a name has only letters, digits, spaces, '-', '_' and '.'"},
        {R"({"name":7})", key, 400, "the body has no \"name\" text"},
        {R"(["Ann"])", key, 400, "the body is not a JSON object"},
        {R"({"name":"Ann")", key, 400, "the body is not JSON"},
        {std::string(5000, ' '), key, 400, "the body is larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        const server::Response r = s.call("POST", "/api/v1/tickets", c.body, c.key);
        EXPECT_EQ(r.status, c.status) << c.body;
        EXPECT_EQ(errorOf(r), c.reason) << c.body;
    }
    // A known path with the wrong method is told apart from an unknown path: 405 here, not 404.
    EXPECT_EQ(s.call("GET", "/api/v1/tickets").status, 405);
    // The test clock's door is there only with the test clock.
    server::Store store(":memory:");
    server::Clock real(false);
    server::Service plain(store, real, std::string(64, '1'), ServerFixture::quiet());
    server::Request advance;
    advance.method = "POST";
    advance.path = "/api/v1/test/advance";
    advance.body = R"({"seconds":60})";
    // 404 and not 401 or 403: with the real clock the path does not exist at all, whoever asks.
    EXPECT_EQ(plain.handle(advance).status, 404);
}

TEST(ServerLimits, SendsBeyondTheLimitOfAnAddressOrAPlayerGet429) {
    server::ServiceOptions options = ServerFixture::quiet();
    // The limits are small and differ, so that the test can use up one without the other: three
    // sends an address, two records a player.
    options.sendsPerMinutePerAddress = 3;
    options.sendsPerMinutePerPlayer = 2;
    ServerFixture s(options);
    const std::string key = ServerFixture::newKey();
    // These sends ask for the same ticket again and again, and still count against the address.
    // They do not count as the player's records: after three of them the player still has two
    // records to send.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.call("POST", "/api/v1/tickets", R"({"name":"Ann"})", key).status, 200);
    const server::Response over = s.call("POST", "/api/v1/tickets", R"({"name":"Ann"})", key);
    EXPECT_EQ(over.status, 429);
    // rfind with position 0 compares the start of the text alone; the waiting time that follows is
    // left open.
    EXPECT_EQ(errorOf(over).rfind("too many requests from this address; try again in ", 0), 0u);
    // Another address is not held back, but the player is, after two records.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(
            s.call("POST", "/api/v1/records", "x", key, "text/plain", "10.0.0." + std::to_string(k))
                .status,
            422);
    // The address is new and has its full allowance, so the player's count alone can refuse this.
    // The two records before it were unreadable and answered 422, but they used up the player's
    // limit of 2 all the same.
    const server::Response player =
        s.call("POST", "/api/v1/records", "x", key, "text/plain", "10.0.0.9");
    EXPECT_EQ(player.status, 429);
    EXPECT_EQ(errorOf(player).rfind("too many records from this player", 0), 0u);
    // A minute later there is room again.
    s.advanceSeconds(60);
    EXPECT_EQ(s.call("POST", "/api/v1/tickets", R"({"name":"Ann"})", key).status, 200);
}

// Which address a request is counted for: the peer's, unless the peer is a trusted proxy.
TEST(ServerLimits, XForwardedForIsBelievedFromTrustedProxiesAlone) {
    const std::vector<std::string> trusted = {"10.0.0.1", "10.0.0.2", "fd00::1"};
    struct Case {
        const char* peer;
        std::vector<std::string> forwarded;  // the values of its X-Forwarded-For headers
        const char* counted;
    };
    const Case cases[] = {
        {"10.0.0.1", {"203.0.113.9"}, "203.0.113.9"},
        {"198.51.100.7", {"203.0.113.9"}, "198.51.100.7"},  // not a proxy: not believed
        {"10.0.0.1", {}, "10.0.0.1"},
        // The client may write anything to the left; the rightmost untrusted hop counts.
        {"10.0.0.1", {"1.2.3.4, 203.0.113.9"}, "203.0.113.9"},
        {"10.0.0.1", {"1.2.3.4, 203.0.113.9, 10.0.0.2"}, "203.0.113.9"},
        {"10.0.0.1", {"1.2.3.4", "203.0.113.9,10.0.0.2"}, "203.0.113.9"},  // two headers
        {"10.0.0.1", {"10.0.0.2 ,\t10.0.0.1"}, "10.0.0.2"},  // all trusted: the leftmost
        {"10.0.0.1", {"2001:DB8:0::1"}, "2001:db8::1"},
        {"::ffff:10.0.0.1", {"::ffff:203.0.113.9"}, "203.0.113.9"},
        {"fd00::1", {"203.0.113.9"}, "203.0.113.9"},
        // Malformed: the peer's address.
        {"10.0.0.1", {"203.0.113.9, unknown"}, "10.0.0.1"},
        {"10.0.0.1", {"203.0.113.9,,10.0.0.2"}, "10.0.0.1"},
        {"10.0.0.1", {""}, "10.0.0.1"},
        {"10.0.0.1", {"203.0.113.9:4711"}, "10.0.0.1"},
        {"10.0.0.1", {"[2001:db8::1]"}, "10.0.0.1"},
        {"10.0.0.1", {std::string("203.0.113.9\0", 12)}, "10.0.0.1"},
        {"10.0.0.1", {std::string(300, '1')}, "10.0.0.1"},
    };
    for (const Case& c : cases) {
        // The brackets show in a failure message where one header ends and the next begins.
        std::string shown;
        for (const std::string& h : c.forwarded)
            shown += "[" + h + "]";
        EXPECT_EQ(server::clientAddress(c.peer, c.forwarded, trusted), c.counted)
            << c.peer << " " << shown;
    }
    // Numeric addresses in strict form are accepted: a host name gives an empty optional, and so
    // does an octet padded with zeros.
    EXPECT_FALSE(server::canonicalAddress("localhost"));
    EXPECT_EQ(server::canonicalAddress("127.000.0.1"), std::nullopt);

    // Through the service: two players behind the proxy have a limit each; a client that
    // writes the header itself is held to its own.
    server::ServiceOptions options = ServerFixture::quiet();
    options.sendsPerMinutePerAddress = 2;
    options.trustedProxies = {"10.0.0.1"};
    ServerFixture s(options);
    // The key is the same for every request, and valid, since 'a' is a hexadecimal digit. The
    // requests differ in peer and header alone, so a 429 can come from nothing but the address
    // counted.
    const auto ticketFrom = [&](const std::string& peer, const std::string& forwarded) {
        server::Request r;
        r.method = "POST";
        r.path = "/api/v1/tickets";
        r.body = R"({"name":"Ann"})";
        r.remoteAddress = peer;
        r.headers = {{"Authorization", "Bearer " + std::string(64, 'a')},
                     {"X-Forwarded-For", forwarded}};
        return s.service.handle(r).status;
    };
    // Both clients use up their own two sends through the same proxy. If the proxy's address were
    // counted instead, the third request would already fail.
    for (const char* client : {"203.0.113.1", "203.0.113.2"})
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(ticketFrom("10.0.0.1", client), 200) << client;
    EXPECT_EQ(ticketFrom("10.0.0.1", "203.0.113.1"), 429);
    EXPECT_EQ(ticketFrom("10.0.0.1", "203.0.113.1, garbage"), 200) << "the proxy's own";
    EXPECT_EQ(ticketFrom("198.51.100.7", "203.0.113.3"), 200);
    EXPECT_EQ(ticketFrom("198.51.100.7", "203.0.113.4"), 200);
    EXPECT_EQ(ticketFrom("198.51.100.7", "203.0.113.5"), 429) << "a forged header";
}

TEST(ServerPages, ShiftsAreShownWhenTheirDayClosesAndToTheirPlayerAlways) {
    ServerFixture s;
    const std::string key = ServerFixture::newKey();
    const Issued t = s.ticket(key, "Ann Lee");
    // A script that quits after 30 seconds keeps the record, and its replay on the server, short.
    ShiftScript quick;
    quick.autopilot = false;
    quick.quitAtMs = 30'000;
    // Seed and day must be those of the ticket, because the server replays the record against what
    // it issued.
    const std::string record =
        withTicket(makeShiftRecord(t.seed, t.day, "placeholder", quick), t.ticket);
    // Moves the clock by the record's own length and 5 seconds more, as time would have passed for
    // somebody who played the shift after taking the ticket.
    s.advanceSeconds(recordSeconds(record) + 5);
    const server::Response taken = s.send(key, record);
    ASSERT_EQ(taken.status, 201) << taken.body;
    // The path of the shift's page comes from the answer; with ".rec" added it is the path of the
    // record itself.
    const std::string shift = nlohmann::json::parse(taken.body)["url"];

    const std::string board = s.call("GET", "/day/" + t.day).body;
    // The name appears in two forms: percent-encoded in the link's path, plain in the link's text.
    EXPECT_NE(board.find("<a href=\"/player/Ann%20Lee\">Ann Lee</a>"), std::string::npos);
    EXPECT_EQ(board.find(shift), std::string::npos) << "no link while the day is open";
    EXPECT_EQ(s.call("GET", "/").body, board);
    // While the day is open the shift is known but withheld, hence 403 and not 404. A stranger's
    // key does not help; the player's own key gets back the very bytes that were sent.
    EXPECT_EQ(s.call("GET", shift).status, 403);
    EXPECT_EQ(s.call("GET", shift + ".rec", "", ServerFixture::newKey()).status, 403);
    const server::Response own = s.call("GET", shift + ".rec", "", key);
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, record);
    // A player is found whatever the case of the name in the path, though registered as "Ann Lee".
    const server::Response player = s.call("GET", "/player/ann lee");
    EXPECT_EQ(player.status, 200);
    EXPECT_NE(player.body.find("shown when the day's board closes"), std::string::npos);

    // Two days on, the ticket's day is over whatever hour the clock started at. The requests that
    // were refused above now succeed without a key.
    s.advanceSeconds(2 * 86400);
    const std::string closed = s.call("GET", "/day/" + t.day).body;
    EXPECT_NE(closed.find("<a href=\"" + shift + "\">report</a>"), std::string::npos);
    const server::Response page = s.call("GET", shift);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("id=\"shift-data\""), std::string::npos) << "the report's page";
    EXPECT_EQ(s.call("GET", shift + ".rec").body, record);

    // Dates that do not exist, the id 0, an id not given out, trailing text and dot segments get
    // the same plain 404, not a 400 or 500.
    for (const char* missing : {"/day/2026-02-30", "/day/today", "/player/nobody", "/shift/0",
                                "/shift/99", "/shift/1x", "/shift/../etc", "/nothing"})
        EXPECT_EQ(s.call("GET", missing).status, 404) << missing;
    EXPECT_EQ(s.call("GET", "/api/v1/days/2026-13-01").status, 404);
}

// Any day's board may be asked for; the server keeps those of so many days, today's among
// them, and today's stays as it should be.
TEST(ServerPages, TheBoardsOfManyDaysAskedForAreNotAllKept) {
    ServerFixture s;
    const server::Day today = server::dayOf(s.clock.nowMs());
    EXPECT_EQ(s.call("GET", "/").status, 200);
    // Asks for 6 * keptDays different days, half before today and half after. The distance of 400
    // days keeps today out of the loop. Were keptDays 10, that would be 60 boards asked for and at
    // most 21 kept.
    for (server::Day d = 0; d < 3 * static_cast<server::Day>(server::Service::keptDays); ++d)
        for (const server::Day day : {today - 400 - d, today + 400 + d})
            ASSERT_EQ(s.call("GET", "/api/v1/days/" + server::dayText(day)).status, 200);
    EXPECT_LE(s.service.keptBoards(), 2 * server::Service::keptDays + 1);
    // Today's board must still be right after so many others have passed through the store of kept
    // boards.
    const server::Response board = s.call("GET", "/api/v1/days/" + s.today());
    EXPECT_EQ(nlohmann::json::parse(board.body)["day"], s.today());
    EXPECT_EQ(s.call("GET", "/").status, 200);
}

TEST(ServerPages, TextFromPlayersIsEscapedInEveryPage) {
    server::BoardView board;
    board.day = 20812;
    board.closed = true;
    server::Shift shift;
    shift.id = 5;
    // The rules for names would refuse this one. The views are filled by hand, past those rules,
    // so that the pages' own escaping is what gets tested.
    shift.name = "<script>x</script>&";
    shift.rating = "\"good\" <i>";
    shift.rated = true;
    board.rows.push_back({1, shift});
    // The autopilot's rating goes to the page by a way of its own and needs escaping as much as
    // the rows do.
    board.autopilot = server::AutopilotShift{80, "<b>excellent</b>"};
    server::PlayerView player;
    player.name = shift.name;
    player.rows = board.rows;
    // These searches hold as long as the two pages have no <script, <b> or <i> of their own;
    // adding one to a template fails the test. The last search also fixes the order of escaping:
    // if & were replaced after <, the text would read &amp;lt; and not be found.
    for (const std::string& page : {server::boardPage(board), server::playerPage(player)}) {
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_EQ(page.find("<b>"), std::string::npos);
        EXPECT_EQ(page.find("<i>"), std::string::npos);
        EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;&amp;"), std::string::npos);
    }
}

TEST(ServerParsing, DaysAndPathsAreReadStrictly) {
    EXPECT_EQ(server::dayText(*server::parseDay("2026-12-25")), "2026-12-25");
    EXPECT_EQ(server::dayText(*server::parseDay("2028-02-29")), "2028-02-29");
    // The first is refused because 2026 is not a leap year, while 2028 above is. "+026-12-25" has
    // the right length, so checking the length and converting numbers leniently would not be
    // enough.
    for (const char* bad : {"2026-02-29", "2026-1-05", "1969-12-31", "2026-12-32", "2026-12-2x",
                            "+026-12-25", "2026-12-25 "})
        EXPECT_FALSE(server::parseDay(bad)) << bad;
    // 3'723'000 ms is 3600 + 120 + 3 seconds, which is 01:02:03 after the day's start.
    EXPECT_EQ(server::timeText(server::dayStartMs(*server::parseDay("2026-12-25")) + 3'723'000),
              "2026-12-25T01:02:03Z");
    EXPECT_EQ(server::parseShiftId("12"), 12);
    // An id has one spelling, so a leading zero is refused as well as zero itself. The last number
    // is larger than a signed 64-bit integer can hold and must be refused, not wrapped.
    for (const char* bad : {"", "0", "012", "1.rec", "-1", "9999999999999999999"})
        EXPECT_FALSE(server::parseShiftId(bad)) << bad;
    // Parameters after the semicolon and the case of the letters do not matter for the type.
    EXPECT_TRUE(server::acceptableRecordType("text/plain; charset=us-ascii"));
    EXPECT_TRUE(server::acceptableRecordType("Application/Octet-Stream"));
    EXPECT_FALSE(server::acceptableRecordType("application/json"));
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers(65, {"X", "y"});
    EXPECT_FALSE(server::headersWithinLimits(headers, reason));
    EXPECT_EQ(reason, "more than 64 headers");
    // A single header, so the count is well within the limit and the size alone is the cause.
    headers = {{"X", std::string(17 * 1024, 'y')}};
    EXPECT_FALSE(server::headersWithinLimits(headers, reason));
}

TEST(ServerParsing, GzipIsSentToWhoTakesIt) {
    struct Case {
        const char* header;
        bool gzip;
    };
    // A weight of 0 means refused, however many zeros it is written with. In "gzip; q=0.000, *"
    // the explicit refusal of gzip outweighs the star that would allow it. Names must match whole,
    // so "gzipped" is not gzip.
    for (const Case& c :
         {Case{"gzip, deflate, br", true}, Case{"GZip", true}, Case{"x-gzip", true},
          Case{"br;q=1.0, gzip;q=0.8", true}, Case{"*", true}, Case{"", false}, Case{"br", false},
          Case{"gzip;q=0", false}, Case{"gzip; q=0.000, *", false}, Case{"*;q=0", false},
          Case{"gzipped", false}, Case{"identity", false}})
        EXPECT_EQ(server::acceptsGzip(c.header), c.gzip) << c.header;
    const std::string text(20000, 'a');
    const std::string packed = server::gzipped(text);
    // A gzip header takes 10 bytes and starts with 1f 8b. The size is asserted first, so that the
    // bytes compared below exist.
    ASSERT_GE(packed.size(), 10u);
    EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
    EXPECT_LT(packed.size(), 200u);
}

TEST(ServerQueue, AFullQueueTakesNothingMoreAndALateJobIsToldSo) {
    // One worker and two waiting places.
    server::VerifyQueue queue(1, 2);
    std::mutex hold;
    // Locked before the first job is submitted, so the worker cannot slip through ahead of the
    // test.
    std::unique_lock blocked(hold);
    // Counted on the worker's thread and read on this one, hence atomic.
    std::atomic<int> ran{0};
    std::atomic<int> expired{0};
    const auto soon = server::VerifyQueue::Clock::now() + std::chrono::milliseconds(50);
    // The worker is held by the first job; two wait behind it; the fourth is refused.
    ASSERT_TRUE(queue.submit(
        [&](bool) {
            std::lock_guard l(hold);
            ++ran;
        },
        soon + std::chrono::hours(1)));
    // Waits until the worker has taken the first job out of the queue. Without this the job could
    // still fill one of the two places, and the third submit would be refused.
    while (queue.waiting() != 0)
        std::this_thread::yield();
    // The job is told by its argument whether its deadline had passed when it was reached, and
    // counts itself accordingly.
    ASSERT_TRUE(queue.submit([&](bool late) { ++(late ? expired : ran); }, soon));
    ASSERT_TRUE(queue.submit([&](bool late) { ++(late ? expired : ran); }, soon));
    EXPECT_FALSE(queue.submit([&](bool) { ++ran; }, soon));
    // 100 ms is well past the deadline of 50 ms, and the worker is still held, so both waiting
    // jobs are late when their turn comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The mutex must be free before stop(): the worker waits for it inside the first job and could
    // not finish otherwise. The counts are read straight after stop(), so the waiting jobs must
    // have been called by then.
    blocked.unlock();
    queue.stop();
    EXPECT_EQ(ran, 1);
    // Late jobs are still called, so that whoever waits for them gets an answer. The refused
    // fourth job is in neither count.
    EXPECT_EQ(expired, 2);
}

}  // namespace
}  // namespace quillory::testing

namespace quillory::testing {
namespace {

TEST(ServerQueue, ARecordIsAnswered503WhenNoReplayCanBeHadInTime) {
    // No room in the queue at all: the record's replay cannot be had.
    server::ServiceOptions options = ServerFixture::quiet();
    options.verifyQueue = 0;
    ServerFixture s(options);
    const std::string key = ServerFixture::newKey();
    const Issued t = s.ticket(key, "Ann");
    ShiftScript quick;
    quick.autopilot = false;
    quick.quitAtMs = 20'000;
    const std::string record = withTicket(makeShiftRecord(t.seed, t.day, "x", quick), t.ticket);
    s.advanceSeconds(recordSeconds(record) + 5);
    const server::Response busy = s.send(key, record);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(errorOf(busy).rfind("the server is verifying as many records as it can", 0), 0u);
    // A replay past its deadline gives up with its reason.
    Record parsed;
    RecordError error;
    // The record itself reads well, so what follows is due to the deadline and not to the text.
    ASSERT_TRUE(parseRecord(record, parsed, error));
    server::ShiftFacts facts;
    // The deadline is the present moment and has passed by the time the replay looks at it.
    EXPECT_EQ(server::replayAndCheck(parsed, facts, std::chrono::steady_clock::now()),
              "the record took too long to verify; send it again later");
    // Nothing was taken: the ticket is still good.
    EXPECT_FALSE(s.store.ticketUsed(t.ticket));
}

TEST(ServerSite, TheGamesPageIsServedByItsFileNamesAloneAndOnlyWhenGiven) {
    TempDir folder;
    const char* names[] = {"index.html", "page.js", "page.css", "quillory.js", "quillory.wasm"};
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before the site is loaded. Names are relative, as is the "." given to load, so the working
    // directory must stay the same throughout.
    for (const char* name : names)
        std::ofstream(name) << "the file " << name;
    // Lies in the same folder as the site's files, to show that being there is not enough to be
    // served.
    std::ofstream("board.db") << "not the site's";
    server::Site site;
    std::string error;
    ASSERT_TRUE(site.load(".", error)) << error;
    server::ServiceOptions options = ServerFixture::quiet();
    // The options keep a pointer, so the site is declared before the fixture and outlives it.
    options.site = &site;
    ServerFixture board(options);

    struct Case {
        const char* path;
        int status;
        const char* type;  // the start of the content type
        const char* body;  // the start of the body, or null
    };
    // Paths are matched as written and not resolved: "/play/./page.js" would lead to an existing
    // file, yet it is 404. "/play" without its slash is redirected.
    const Case cases[] = {
        {"/play/", 200, "text/html", "the file index.html"},
        {"/play/index.html", 200, "text/html", "the file index.html"},
        {"/play/page.js", 200, "text/javascript", "the file page.js"},
        {"/play/page.css", 200, "text/css", "the file page.css"},
        {"/play/quillory.js", 200, "text/javascript", "the file quillory.js"},
        {"/play/quillory.wasm", 200, "application/wasm", "the file quillory.wasm"},
        {"/play", 301, "text/plain", nullptr},
        {"/play/board.db", 404, "text/html", nullptr},
        {"/play/../board.db", 404, "text/html", nullptr},
        {"/play/./page.js", 404, "text/html", nullptr},
        {"/play/page.js/", 404, "text/html", nullptr},
        {"/play//", 404, "text/html", nullptr},
        {"/player/nobody", 404, "text/html", nullptr},  // the player's page, not the site
    };
    for (const Case& c : cases) {
        const server::Response r = board.call("GET", c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.contentType.rfind(c.type, 0), 0U) << c.path << ": " << r.contentType;
        if (c.body) {
            EXPECT_EQ(r.body, c.body) << c.path;
        }
    }
    EXPECT_EQ(board.call("POST", "/play/").status, 405);
    const server::Response page = board.call("GET", "/play/");
    const auto policy = std::find_if(page.headers.begin(), page.headers.end(), [](const auto& h) {
        return h.first == "Content-Security-Policy";
    });
    // Stops the test before the iterator is read if the header is absent.
    ASSERT_NE(policy, page.headers.end());
    EXPECT_NE(policy->second.find("connect-src 'self'"), std::string::npos);

    // The files are read once: what changes on disk later is not served.
    std::ofstream("page.js") << "changed";
    EXPECT_EQ(board.call("GET", "/play/page.js").body, "the file page.js");

    // Without --site there is no page, and a site with a file missing is not taken.
    ServerFixture bare;
    EXPECT_EQ(bare.call("GET", "/play/").status, 404);
    // One file less is enough: load reports which one, and the site stays unloaded rather than
    // half there.
    std::filesystem::remove("quillory.wasm");
    server::Site incomplete;
    EXPECT_FALSE(incomplete.load(".", error));
    EXPECT_NE(error.find("quillory.wasm"), std::string::npos) << error;
    EXPECT_FALSE(incomplete.loaded());
}

}  // namespace
}  // namespace quillory::testing
