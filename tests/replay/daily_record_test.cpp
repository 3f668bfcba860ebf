// The record of a daily shift: version 2, whose header adds the day and the ticket; records
// of version 1 are still read and written; a daily record replays as the same shift, which
// offers nothing at its start and saves to a file of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/session.h"
#include "core/main_loop.h"
#include "display/primitives.h"
#include "platform/headless_platform.h"
#include "replay/daily_shift.h"
#include "replay/record.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/scripted_shift.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

// This gives a version 1 header; it becomes version 2 when markDaily adds a day and a ticket.
RecordHeader baseHeader() {
    RecordHeader h;
    h.program = "0.1.0";
    h.started = "2026-12-25 01:42";
    // The largest unsigned 64-bit value: a seed read through a signed or narrower type would not
    // come back the same.
    h.seed = 18446744073709551615ULL;
    h.clockBase = 8731002;
    h.colour = true;
    return h;
}

TEST(DailyRecord, TheHeaderOfBothVersionsRoundTrips) {
    RecordHeader v1 = baseHeader();
    RecordHeader ranked = baseHeader();
    markDaily(ranked, "2026-12-25", "3f9c0a6b2d1e4f5a8b7c6d5e4f3a2b1c");
    RecordHeader unranked = baseHeader();
    // 2028 is a leap year, so 29 February is a real day. Without a ticket the header still has its
    // ticket line, written with a dash.
    markDaily(unranked, "2028-02-29", "");
    for (const RecordHeader& h : {v1, ranked, unranked}) {
        // Two answers follow the header, n and end; the end line counts as an answer too, which
        // gives the 2 checked below.
        const std::string text = headerText(h) + "0 n\nend\n";
        Record record;
        RecordError error;
        ASSERT_TRUE(parseRecord(text, record, error)) << error.line << ": " << error.what;
        EXPECT_EQ(record.header.version, h.version);
        EXPECT_EQ(record.header.daily, h.daily);
        EXPECT_EQ(record.header.ticket, h.ticket);
        EXPECT_EQ(record.header.seed, h.seed);
        EXPECT_EQ(record.header.started, h.started);
        EXPECT_EQ(record.answers.size(), 2u) << "the answers start after the header";
        // Writing the parsed header out again also covers the fields that are not compared one by
        // one, such as clockBase and colour.
        EXPECT_EQ(headerText(record.header), headerText(h));
    }
    EXPECT_EQ(headerText(v1).substr(0, 17), "quillory record 1");
    EXPECT_EQ(headerText(v1).find("daily"), std::string::npos);
    const std::string daily = headerText(ranked);
    EXPECT_EQ(daily.substr(0, 17), "quillory record 2");
    // The line break in front ties the match to the start of a line, and the unbroken text fixes
    // the order: mouse, daily, ticket.
    EXPECT_NE(daily.find("\nmouse 0\ndaily 2026-12-25\nticket 3f9c0a6b2d1e4f5a8b7c6d5e4f3a2b1c\n"),
              std::string::npos);
    EXPECT_NE(headerText(unranked).find("\nticket -\n"), std::string::npos);
}

TEST(DailyRecord, AHeaderThatIsNotSoundIsRefusedNamingTheLine) {
    const std::string head = "quillory record 2\nprogram 0.1.0\nstarted 2026-12-25 01:42\n"
                             "seed 7\nclock 0\ncolour 0\nmouse 0\n";
    struct Case {
        std::string text;
        int line;
        std::string what;
    };
    // One character more than the 64 a ticket may have.
    const std::string longTicket(65, 'a');
    const Case cases[] = {
        {head + "daily 2026-02-29\nticket -\n", 8,
         "expected the day of the daily shift as YYYY-MM-DD"},
        {head + "daily 2026-13-01\nticket -\n", 8,
         "expected the day of the daily shift as YYYY-MM-DD"},
        {head + "daily 26-12-25\nticket -\n", 8,
         "expected the day of the daily shift as YYYY-MM-DD"},
        {head + "ticket abc\ndaily 2026-12-25\n", 8, "expected the header line 'daily ...'"},
        {head + "daily 2026-12-25\n", 9, "the record stops before its header is complete"},
        {head + "0 n\n", 8, "expected the header line 'daily ...'"},
        {head + "daily 2026-12-25\nticket a/b\n", 9,
         "expected a ticket of 1 to 64 letters, digits, '-', '_' or '.', or - for none"},
        {head + "daily 2026-12-25\nticket " + longTicket + "\n", 9,
         "expected a ticket of 1 to 64 letters, digits, '-', '_' or '.', or - for none"},
        {head + "daily 2026-12-25\nticket a b\n", 9, "unexpected text at column 9"},
        {"quillory record 3\n", 1,
         "a record of format version 3; this program reads versions 1 and 2"},
    };
    for (const Case& c : cases) {
        Record record;
        RecordError error;
        EXPECT_FALSE(parseRecord(c.text, record, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        // The message is compared in full, so a change to its wording has to be made in the table
        // as well.
        EXPECT_EQ(error.what, c.what) << c.text;
    }
    // A version 1 record has no such lines: its eighth line is an answer.
    Record record;
    RecordError error;
    EXPECT_FALSE(parseRecord("quillory record 1\nprogram 0.1.0\nstarted 2026-12-25 01:42\n"
                             "seed 7\nclock 0\ncolour 0\nmouse 0\ndaily 2026-12-25\n",
                             record, error));
    EXPECT_EQ(error.what, "unknown answer 'daily'");
}

constexpr std::time_t started = 1798249320;  // Christmas 2026
// The header and the game are both given this same text; nothing here works it out from started.
const std::string day = "2026-12-25";
const std::string ticket = "0123456789abcdef0123456789abcdef";

// The scripted shift played as the daily shift of Christmas 2026, recorded in shifts/; the
// script answers yes to every question, the Dispatcher's List and the save included.
struct DailyPlayed {
    // The name is relative to the temporary directory of the test, so the record can be read only
    // while that directory is current.
    std::string recordName;
    // A copy of the railway as the shift left it, since the game itself is gone once playDaily
    // returns.
    Railway end;
    // The railway's clock right after startUp: 0 for a new shift, the saved time for one that is
    // continued.
    int startedAt = 0;
    bool saved = false;
};

// Plays one whole shift and records it. The game deals with recording and files, which stand in
// front of headless and disk and share one writer. The header has to be filled in before recording
// is built from it. The record and the save go to the current directory, so the caller provides a
// temporary one.
DailyPlayed playDaily(uint64_t seed) {
    HeadlessPlatform headless;
    testing::ScriptedShift script(headless);
    script.continueSaved = true;
    auto writer = openShiftRecord(started);
    RecordHeader header;
    header.program = "test";
    header.started = startedText(started);
    header.seed = seed;
    markDaily(header, day, ticket);
    RecordingPlatform recording(headless, *writer, header);
    DiskFiles disk;
    RecordingFiles files(disk, *writer, recording);
    Random random;
    auto game = std::make_unique<Game>(recording, random, files);
    game->observers = {&recording};
    // The shift has to be made daily before startUp, because a saved shift is taken up there: the
    // clock read just after it already shows the saved time.
    makeDailyShift(*game, day);
    startUp(*game, seed);
    const int startedAt = game->railway.timeNow;
    runShift(*game);
    endShift(*game);
    // The record is finished before failure() is asked, so that trouble in writing its last lines
    // shows as well.
    recording.finish();
    EXPECT_EQ(writer->failure(), "");
    return {writer->name(), game->railway, startedAt, game->positionSaved};
}

TEST(DailyRecord, ADailyShiftOffersNothingAtItsStartSavesApartAndReplaysAsItself) {
    testing::TempDir dir;
    // The player's own saved game stays as it is.
    { std::ofstream("QT41.SAV") << "the player's own\n"; }
    const DailyPlayed first = playDaily(1965);
    EXPECT_EQ(first.startedAt, 0);
    EXPECT_TRUE(first.saved);
    EXPECT_TRUE(std::filesystem::exists("QT41-daily-2026-12-25.SAV"));
    // The script would have said yes to the list, so the lack of this file shows that the question
    // was never put.
    EXPECT_FALSE(std::filesystem::exists("QT41PRT.SAV")) << "no Dispatcher's List was offered";
    std::ifstream own("QT41.SAV");
    std::string line;
    std::getline(own, line);
    EXPECT_EQ(line, "the player's own");

    std::ostringstream out;
    std::ostringstream err;
    // Any result but 0 stops the test here, as the summary read next would then prove nothing.
    ASSERT_EQ(checkRecord(first.recordName, out, err), 0) << err.str();
    const std::string summary = out.str();
    // The end time comes from the railway of the played shift and the summary from the replay of
    // its record, so this compares the one with the other.
    EXPECT_EQ(summary.substr(0, summary.find('\n')), "Shift 1965, 0000 to " +
                                                         clockText(clockAtEnd(first.end)) +
                                                         " (daily shift of 2026-12-25)");
    EXPECT_NE(summary.find("\nTicket: " + ticket + "\n"), std::string::npos) << summary;

    // --daily again the same day continues the saved shift, without a question.
    const DailyPlayed second = playDaily(1965);
    // The first run left its save in this directory, and the second begins at the very time the
    // first one ended.
    EXPECT_EQ(second.startedAt, first.end.timeNow);
    // Empties the stream, so that the text searched below can only come from the second record.
    out.str("");
    ASSERT_EQ(checkRecord(second.recordName, out, err), 0) << err.str();
    EXPECT_NE(out.str().find(", continued from QT41-daily-2026-12-25.SAV (daily shift of "
                             "2026-12-25)\n"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace quillory
