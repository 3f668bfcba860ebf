// Records sent to the board: forged and broken ones refused, each on a fresh ticket and each
// with its own reason; genuine ones taken with the score and rank the replay derives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <set>

#include "core/main_loop.h"
#include "core/rating.h"
#include "replay/daily_shift.h"
#include "replay/replay.h"
#include "server/server_fixture.h"
#include "server/shift_records.h"
#include "server/verify.h"

namespace quillory::testing {
namespace {

// What the game's own replay makes of a record: the rating's percentage of a rated shift,
// the railway's points of one that is not rated.
int replayedScore(const std::string& text) {
    Record record;
    RecordError error;
    EXPECT_TRUE(parseRecord(text, record, error)) << error.what;
    RecordCursor cursor(record, "r");
    ReplayPlatform platform(cursor);
    ReplayFiles files(cursor);
    Random random;
    auto game = std::make_unique<Game>(platform, random, files);
    game->observers.push_back(&platform);
    prepareGameFor(record.header, *game);
    runGame(*game, record.header.seed);
    cursor.expectEnd();
    const Railway& railway = game->railway;
    return shiftIsRated(railway) ? rateRailway(railway).percentage : railway.score;
}

// The record with the first line matching `pattern` (after the header) replaced.
std::string replaceLine(const std::string& record, const std::string& pattern,
                        const std::function<std::string(const std::string&)>& change,
                        int skip = 0) {
    const std::regex wanted(pattern);
    std::string out;
    size_t pos = 0;
    int line = 0;
    bool done = false;
    while (pos < record.size()) {
        const size_t end = record.find('\n', pos);
        std::string text = record.substr(pos, end - pos);
        if (!done && ++line > 8 && std::regex_match(text, wanted) && skip-- <= 0) {
            text = change(text);
            done = true;
        }
        out += text + "\n";
        pos = end + 1;
    }
    EXPECT_TRUE(done) << "no line matches " << pattern;
    return out;
}

// Every time in the record divided by four: the shift as if played four times as fast.
std::string quickened(const std::string& record) {
    std::string out;
    size_t pos = 0;
    while (pos < record.size()) {
        const size_t end = record.find('\n', pos);
        std::string text = record.substr(pos, end - pos);
        const size_t space = text.find(' ');
        if (!text.empty() && text[0] >= '1' && text[0] <= '9' && space != std::string::npos &&
            text.rfind("clock ", 0) != 0)
            text = std::to_string(std::stoll(text.substr(0, space)) / 4) + text.substr(space);
        out += text + "\n";
        pos = end + 1;
    }
    return out;
}

struct Forgery {
    const char* what;
    int status;
    const char* reason;  // the start of the reason
};

TEST(ServerVerification, EveryForgeryIsRefusedWithItsOwnReason) {
    ServerFixture s;
    // The tickets issued after the shift's time has passed must be of the same day.
    s.advanceToOneOClock();
    // A ticket of a day whose board has closed by the time its record comes.
    const std::string lateKey = ServerFixture::newKey();
    const Issued late = s.ticket(lateKey, "Late");
    s.advanceSeconds(49 * 3600);

    const uint64_t seed = s.todaysSeed();
    const std::string day = s.today();
    const std::string genuine = makeShiftRecord(seed, day, "placeholder");
    ShiftScript noted;
    noted.noteAutopilot = true;
    const std::string dispatched = makeShiftRecord(seed, day, "placeholder", noted);
    // A daily shift saved with Q at 60 s, and its continuation.
    MemoryDisk disk;
    ShiftScript saved;
    saved.autopilot = false;
    saved.quitAtMs = 60'000;
    saved.saveAtQuit = true;
    makeShiftRecord(seed, day, "placeholder", saved, &disk);
    ASSERT_EQ(disk.files.size(), 1u) << "the daily shift was saved";
    ShiftScript resumed;
    resumed.autopilot = false;
    resumed.quitAtMs = 30'000;
    const std::string continued = makeShiftRecord(seed, day, "placeholder", resumed, &disk);
    // A normal shift (with its start-up questions) with the daily header pasted in.
    ShiftScript normal;
    normal.playedAsDaily = false;
    const std::string pasted = makeShiftRecord(seed, day, "placeholder", normal);

    const std::vector<Forgery> table = {
        {"an edited minute's hash", 422, "the record does not replay: line"},
        {"an edited summary after the end", 422, "the record cannot be read: line"},
        {"a changed key", 422, "the record does not replay: line"},
        {"a changed answer", 422, "the record does not replay: line"},
        {"a changed seed", 422, "the record's seed"},
        {"a ticket of another player", 403, "this ticket was issued to another player"},
        {"a ticket of a day that has closed", 410, "the ticket of"},
        {"a ticket used twice", 409, "this ticket was used already"},
        {"a ticket never issued", 403, "no such ticket was issued"},
        {"an autopilot-dispatched record", 422, "the autopilot dispatched in this shift"},
        {"a headless record sent as a real one", 422, "the record arrived "},
        {"a record faster than the game waits", 422, "the record is faster than the game waits"},
        {"a truncated record", 422, "the record stops at"},
        {"a record of another format version", 422,
         "the record cannot be read: line 1: a record of format version 3"},
        {"a record with no ticket", 422, "the record carries no ticket"},
        {"a record that continues a saved game", 422, "the record continues a saved game"},
        {"a normal shift's record with a daily header", 422, "the record does not replay: line"},
        {"a record of another day's shift", 422, "the record is the daily shift of"},
        {"4 MB + 1 byte", 413, "the record is larger than 4 MB"},
        {"not a record at all", 422, "this is not a quillory record"},
    };
    // A player and a ticket for every row, all issued now, before the shifts' time passes.
    std::vector<std::string> keys;
    std::vector<Issued> tickets;
    for (size_t k = 0; k < table.size(); ++k) {
        keys.push_back(ServerFixture::newKey());
        tickets.push_back(s.ticket(keys.back(), "Player " + std::to_string(k)));
        EXPECT_EQ(tickets.back().seed, seed);
    }
    const std::string otherKey = ServerFixture::newKey();
    const Issued other = s.ticket(otherKey, "Other");
    s.advanceSeconds(recordSeconds(genuine) + 60);
    // Issued after the time has passed: a record on it came too soon.
    const std::string hastyKey = ServerFixture::newKey();
    const Issued hasty = s.ticket(hastyKey, "Hasty");

    std::set<std::string> reasons;
    for (size_t k = 0; k < table.size(); ++k) {
        const Forgery& f = table[k];
        const std::string mine = withTicket(genuine, tickets[k].ticket);
        std::string key = keys[k];
        std::string body;
        switch (k) {
        case 0:
            body = replaceLine(mine, R"((\d+ )?m 300 [0-9a-f]{8})", [](const std::string& l) {
                return l.substr(0, l.size() - 8) + (l.back() == '0' ? "00000001" : "00000000");
            });
            break;
        case 1:
            body = mine + "Your rating is outstanding! Score is 100%\n";
            break;
        case 2:
            body = replaceLine(
                mine, R"((\d+ )?k 13)",
                [](const std::string& l) { return l.substr(0, l.size() - 2) + "27"; }, 3);
            break;
        case 3:
            body = replaceLine(
                mine, R"((\d+ )?w 0)",
                [](const std::string& l) { return l.substr(0, l.size() - 1) + "1"; }, 200);
            break;
        case 4:
            body = mine;
            body.replace(body.find("\nseed ") + 6, std::to_string(seed).size(),
                         std::to_string(seed + 1));
            break;
        case 5:
            body = withTicket(genuine, other.ticket);
            break;
        case 6:
            body = withTicket(genuine, late.ticket);
            key = lateKey;
            break;
        case 7:
            ASSERT_EQ(s.send(key, mine).status, 201);
            body = mine;
            break;
        case 8:
            body = withTicket(genuine, server::randomHex(16));
            break;
        case 9:
            body = withTicket(dispatched, tickets[k].ticket);
            break;
        case 10:
            body = withTicket(genuine, hasty.ticket);
            key = hastyKey;
            break;
        case 11:
            body = quickened(mine);
            break;
        case 12:
            body = mine.substr(0, mine.rfind('\n', mine.size() / 2) + 1);
            break;
        case 13:
            body = "quillory record 3" + mine.substr(mine.find('\n'));
            break;
        case 14:
            body = withTicket(genuine, "-");  // the daily shift of a game with no server
            break;
        case 15:
            body = withTicket(continued, tickets[k].ticket);
            break;
        case 16:
            body = withTicket(pasted, tickets[k].ticket);
            break;
        case 17: {
            const std::string yesterday = server::dayText(server::dayOf(s.clock.nowMs()) - 1);
            body = mine;
            body.replace(body.find("\ndaily ") + 7, yesterday.size(), yesterday);
            break;
        }
        case 18:
            body = mine + std::string(4 * 1024 * 1024 + 1 - mine.size(), '\n');
            break;
        case 19:
            body = "Shift 1965, 0000 to 1200\nYour rating is outstanding! Score is 100%\n";
            break;
        }
        const server::Response r = s.send(key, body);
        const std::string reason = errorOf(r);
        EXPECT_EQ(r.status, f.status) << f.what << ": " << reason;
        EXPECT_EQ(reason.rfind(f.reason, 0), 0u) << f.what << ": " << reason;
        EXPECT_TRUE(reasons.insert(reason).second) << f.what << ": the same reason as another";
    }
    // Nothing of it reached the board but the one genuine record of row 7.
    const auto board = nlohmann::json::parse(s.call("GET", "/api/v1/days/" + tickets[0].day).body);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["name"], "Player 7");
}

TEST(ServerVerification, GenuineShiftsAreRankedByTheScoresTheirReplaysDerive) {
    ServerFixture s;
    const uint64_t seed = s.todaysSeed();
    const std::string rated = makeShiftRecord(seed, s.today(), "placeholder");
    ShiftScript quitter;
    quitter.autopilot = false;
    quitter.quitAtMs = 100'000;
    quitter.hintsAtMs = {10'000, 30'000};
    const std::string early = makeShiftRecord(seed, s.today(), "placeholder", quitter);

    const std::string ann = ServerFixture::newKey();
    const std::string bob = ServerFixture::newKey();
    const Issued annTicket = s.ticket(ann, "Ann");
    const Issued bobTicket = s.ticket(bob, "Bob");
    s.advanceSeconds(recordSeconds(rated) + 60);

    // The early quitter sends first and still ranks below the rated shift.
    const server::Response first = s.send(bob, withTicket(early, bobTicket.ticket));
    ASSERT_EQ(first.status, 201) << first.body;
    const server::Response second = s.send(ann, withTicket(rated, annTicket.ticket));
    ASSERT_EQ(second.status, 201) << second.body;
    const auto taken = nlohmann::json::parse(second.body);
    EXPECT_EQ(taken["rank"], 1);
    EXPECT_EQ(taken["of"], 2);
    EXPECT_EQ(taken["score"], replayedScore(withTicket(rated, annTicket.ticket)));
    EXPECT_EQ(taken["url"], "/shift/" + std::to_string(taken["id"].get<int>()));

    const auto board = nlohmann::json::parse(s.call("GET", "/api/v1/days/" + annTicket.day).body);
    ASSERT_EQ(board["entries"].size(), 2u);
    const auto& top = board["entries"][0];
    EXPECT_EQ(top["name"], "Ann");
    EXPECT_EQ(top["score"], taken["score"]);
    EXPECT_EQ(top["shift"], taken["url"]);
    const auto& below = board["entries"][1];
    EXPECT_EQ(below["name"], "Bob");
    EXPECT_EQ(below["rank"], 2);
    EXPECT_EQ(below["rating"], "not rated");
    EXPECT_EQ(below["hints"], 2);
    EXPECT_TRUE(board["autopilot"].is_null() || board["autopilot"].is_number());
}

// The autopilot's shift of the day is given up at once when the server stops, and played to
// its end (the same line as --autopilot --check) when it does not.
TEST(ServerVerification, TheAutopilotsShiftIsGivenUpWhenTheServerStops) {
    std::atomic<bool> stopping{true};
    EXPECT_FALSE(server::playAutopilotShift(1965, &stopping));
    stopping = false;
    const std::optional<server::AutopilotLine> line = server::playAutopilotShift(1965, &stopping);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->score, 100);
    EXPECT_EQ(line->result, "Your rating is outstanding! Score is 100%");
}

}  // namespace
}  // namespace quillory::testing
