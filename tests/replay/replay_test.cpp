// A shift recorded at the seams and played again from its record: the same railway at the
// end of every minute, the same screens, no file touched; and records that do not fit the
// game refused with the file, the line and what was wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "core/main_loop.h"
#include "platform/headless_platform.h"
#include "replay/railway_hash.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "replay/scripted_shift.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

using testing::ScriptedShift;
using testing::TempDir;

// What the game showed and was at every step: the screen at every present, wait, pause and
// key read, and the railway at the end of every minute.
class Watch : public Platform, public ShiftObserver {
  public:
    // The reference is kept, not a copy, so the wrapped platform must outlive the Watch. Calls
    // that carry a screen copy it first and then go on to inner_; the others only pass through.
    explicit Watch(Platform& inner) : inner_(inner) {}
    // In the order of the calls, whichever of the four kinds they were. A replay that waits once
    // more or once less than the recorded shift therefore shows up as a different count or as a
    // shifted screen.
    std::vector<Screen> screens;
    std::vector<Railway> minutes;

    void present(const Screen& s) override {
        screens.push_back(s);
        inner_.present(s);
    }
    // The screen is copied before the inner call, so it is what the player saw while waiting, not
    // what came after the answer.
    bool waitForInput(const Screen& s, int ms) override {
        screens.push_back(s);
        return inner_.waitForInput(s, ms);
    }
    void delayMs(const Screen& s, int ms) override {
        screens.push_back(s);
        inner_.delayMs(s, ms);
    }
    bool keyWaiting() override { return inner_.keyWaiting(); }
    int readKey(const Screen& s) override {
        screens.push_back(s);
        return inner_.readKey(s);
    }
    bool clickWaiting() override { return inner_.clickWaiting(); }
    std::optional<Click> takeClick() override { return inner_.takeClick(); }
    int64_t nowMs() override { return inner_.nowMs(); }
    uint64_t clockSeed() override { return inner_.clockSeed(); }
    void toneOn(int hertz) override { inner_.toneOn(hertz); }
    void toneOff() override { inner_.toneOff(); }
    bool hasColour() override { return inner_.hasColour(); }
    bool hasMouse() override { return inner_.hasMouse(); }
    // Copies the whole railway, as the game goes on changing the one it passes in.
    void endOfMinute(const Railway& state) override { minutes.push_back(state); }

  private:
    Platform& inner_;
};

// A fixed start, so that every shift recorded here asks for the same file name. A second one in
// the same directory has to get another name, which the continued shift's test relies on.
constexpr std::time_t recordStart = 1798249320;  // Christmas 2026

// "2026-12-25 01:42" as the record's name has it: "2026-12-25-0142".
std::string stemOf(std::string started) {
    // Position 10 is the space between date and time, and 13 is the colon. Replacing the space
    // keeps the length, so 13 still points at the colon when it is erased.
    started[10] = '-';
    started.erase(13, 1);
    return started;
}

// What both a recorded and a replayed shift hand back, so that expectSame can hold them side by
// side. recordName is not compared, since the replay reads a copy under another name.
struct Played {
    std::vector<Screen> screens;
    std::vector<Railway> minutes;
    Railway end;
    std::string recordName;
};

// Plays the scripted shift on the headless platform with its record written into shifts/
// of the current directory.
Played playRecorded(uint64_t seed, bool mouse, bool continueSaved = false) {
    // The platforms are stacked: the game talks to watch, watch to recording, and recording to
    // headless, where the script types the keys. The replay puts watch in the same outermost
    // place, so both lists of screens are gathered at the same seam.
    HeadlessPlatform headless;
    headless.setMouse(mouse);
    ScriptedShift script(headless);
    script.continueSaved = continueSaved;
    auto writer = openShiftRecord(recordStart);
    RecordHeader header;
    header.program = "test";
    header.started = startedText(recordStart);
    header.seed = seed;
    RecordingPlatform recording(headless, *writer, header);
    DiskFiles disk;
    // Takes the recording platform as well as the writer, so what the game reads from files goes
    // into the same record as the keys and clicks.
    RecordingFiles files(disk, *writer, recording);
    Watch watch(recording);
    Random random;
    auto game = std::make_unique<Game>(watch, random, files);
    // These are plain pointers to locals. The game is declared after them and so is destroyed
    // before them.
    game->observers = {&recording, &watch};
    runGame(*game, seed);
    // The record has to be finished before failure() is asked and before a caller reads the file
    // back by its name.
    recording.finish();
    EXPECT_EQ(writer->failure(), "");
    // The screens and minutes are moved out, which is fine only because the game has stopped
    // calling watch. The railway is copied, as the game still owns it.
    return {std::move(watch.screens), std::move(watch.minutes), game->railway, writer->name()};
}

Played replay(const std::string& name) {
    Record record;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns one.
    EXPECT_TRUE(loadRecord(name, record, error)) << error;
    // One cursor serves both the platform and the files, so keys, clicks and file reads are taken
    // from one sequence in the order the game asked for them.
    RecordCursor cursor(record, name);
    ReplayPlatform platform(cursor);
    ReplayFiles files(cursor);
    Watch watch(platform);
    Random random;
    auto game = std::make_unique<Game>(watch, random, files);
    game->observers = {&platform, &watch};
    // The seed comes from the record's header and not from the caller; with any other seed the
    // trains and the recorded answers would not belong together.
    runGame(*game, record.header.seed);
    // Asked only after the game has ended: a replay must use up the record, not merely agree with
    // its first part.
    cursor.expectEnd();
    return {std::move(watch.screens), std::move(watch.minutes), game->railway, name};
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// next line reads it. An existing file is replaced.
void writeAll(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

void expectSame(const Played& recorded, const Played& replayed) {
    // The counts are compared first, so that the loops can index both lists. The minutes come
    // before the screens, because a railway that went astray explains a wrong screen better than
    // the screen does. An ASSERT here leaves only this helper, not the test.
    ASSERT_EQ(recorded.minutes.size(), replayed.minutes.size());
    for (size_t k = 0; k < recorded.minutes.size(); ++k)
        ASSERT_TRUE(recorded.minutes[k] == replayed.minutes[k]) << "minute " << k;
    ASSERT_EQ(recorded.screens.size(), replayed.screens.size());
    for (size_t k = 0; k < recorded.screens.size(); ++k)
        ASSERT_TRUE(recorded.screens[k] == replayed.screens[k]) << "screen " << k << ":\n"
                                                                << replayed.screens[k].rowText(24);
    // Covers what changed after the last whole minute, such as at the end of the shift, which no
    // entry in minutes shows.
    EXPECT_TRUE(recorded.end == replayed.end);
}

TEST(Replay, ScriptedShiftsPlayAgainMinuteForMinuteAndScreenForScreen) {
    for (bool mouse : {false, true}) {
        TempDir dir;
        const Played recorded = playRecorded(7, mouse);
        // Guards against a script that quits early, when two almost empty shifts would agree and
        // prove little.
        EXPECT_GT(recorded.minutes.size(), 60u);
        EXPECT_EQ(recorded.recordName, "shifts/" + stemOf(startedText(recordStart)) + ".rec");
        // The shift wrote its files: the Dispatcher's List, the log and the saved game.
        const std::vector<std::string> written = dir.names();
        // The three files named above, and the record under shifts/ as the fourth.
        EXPECT_GE(written.size(), 4u);

        // The replay runs where nothing is: it writes no file at all.
        const std::string text = readAll(recorded.recordName);
        TempDir empty;
        writeAll("the.rec", text);
        const Played replayed = replay("the.rec");
        expectSame(recorded, replayed);
        EXPECT_EQ(empty.names(), std::vector<std::string>{"the.rec"});
    }
}

TEST(Replay, AContinuedShiftReadsItsSavedGameFromTheRecord) {
    TempDir dir;
    // The result is dropped; what counts is the saved game it leaves in dir for the next shift to
    // find.
    playRecorded(7, false);  // ends with a save
    const Played continued = playRecorded(7, false, true);
    // Same directory and same start time as the first record, so the plain name is taken and this
    // one gets "-2".
    EXPECT_EQ(continued.recordName, "shifts/" + stemOf(startedText(recordStart)) + "-2.rec");
    const std::string text = readAll(continued.recordName);
    // The record keeps a file's contents quoted on the line of the read, with the line end written
    // as the characters \r\n, hence the doubled backslashes here.
    EXPECT_NE(text.find("r ok \"QT41.SAV\" \"   69 Revised     27 Nov 1997\\r\\n"),
              std::string::npos);
    TempDir empty;
    writeAll("the.rec", text);
    // The new directory holds no QT41.SAV, so the replay can have the saved game from nowhere but
    // the record.
    expectSame(continued, replay("the.rec"));

    std::ostringstream out, err;
    EXPECT_EQ(checkRecord("the.rec", out, err), 0) << err.str();
    EXPECT_NE(out.str().find("continued from QT41.SAV\n"), std::string::npos) << out.str();
}

// The record of one scripted shift, made once.
const std::string& aRecord() {
    // The lambda runs at the first call only. Its TempDir is gone afterwards, while the text stays
    // for every later test. The mouse is on, because the refusal test needs a click in the record.
    static const std::string text = [] {
        TempDir dir;
        return readAll(playRecorded(1965, true).recordName);
    }();
    return text;
}

// A newline at the end of the text gives no empty last line, so joined(linesOf(text)) returns a
// text that ends in a newline unchanged.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// The number of the first answer line (from 1) that is `code` after its time, if it has one.
int lineWith(const std::vector<std::string>& lines, const std::string& code) {
    for (size_t k = 7; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        // A line may open with its time or go without one: "3 r ok" becomes "r ok", and "r ok"
        // stays as it is.
        const std::string body = l[0] >= '0' && l[0] <= '9' ? l.substr(l.find(' ') + 1) : l;
        if (body.rfind(code, 0) == 0) return static_cast<int>(k + 1);
    }
    // Lines count from 1, so 0 can stand for "not found"; callers check for it before they use the
    // number.
    return 0;
}

// The same walk as lineWith, but it goes on to the end and keeps the latest match.
int lineWithLast(const std::vector<std::string>& lines, const std::string& code) {
    int last = 0;
    for (size_t k = 7; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        const std::string body = l[0] >= '0' && l[0] <= '9' ? l.substr(l.find(' ') + 1) : l;
        if (body.rfind(code, 0) == 0) last = static_cast<int>(k + 1);
    }
    return last;
}

TEST(Replay, CheckPrintsTheSummaryOfTheShiftRecorded) {
    TempDir dir;
    writeAll("the.rec", aRecord());
    std::ostringstream out, err;
    ASSERT_EQ(checkRecord("the.rec", out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::vector<std::string> summary = linesOf(out.str());
    // Four lines, because a record without dispatcher notes gets no "Dispatcher:" line. ASSERT, as
    // the lines are indexed next.
    ASSERT_EQ(summary.size(), 4u) << out.str();
    EXPECT_EQ(summary[0].rfind("Shift 1965, 0000 to ", 0), 0u) << summary[0];
    EXPECT_EQ(summary[1].rfind("Not rated: quit at ", 0), 0u) << summary[1];
    EXPECT_EQ(summary[2].rfind("Points ", 0), 0u) << summary[2];
    EXPECT_EQ(summary[3], "Record: the.rec (checked)");
}

TEST(Replay, RecordsThatDoNotFitTheGameAreRefusedNamingTheLine) {
    const std::vector<std::string> lines = linesOf(aRecord());
    const int firstMinute = lineWith(lines, "m ");
    const int firstKey = lineWith(lines, "k ");
    const int firstClick = lineWith(lines, "c ");
    ASSERT_GT(firstMinute, 0);
    ASSERT_GT(firstKey, 0);
    ASSERT_GT(firstClick, 0);
    // Works on a copy of the lines, so each case differs from the good record in one line and the
    // cases do not add up. The line number counts from 1, as in the messages.
    auto changed = [&](int line, const std::string& text) {
        std::vector<std::string> l = lines;
        l[static_cast<size_t>(line - 1)] = text;
        return joined(l);
    };
    // The line without its time; the time of the first line from `line` on that has one.
    auto body = [&](int line) {
        const std::string& l = lines[static_cast<size_t>(line - 1)];
        return l[0] >= '0' && l[0] <= '9' ? l.substr(l.find(' ') + 1) : l;
    };
    // Looks for a line whose time begins with 1 to 9. Such a time is above zero, so putting "0 "
    // before the line's body really sets the clock back. A line starting with 0 would not do.
    int timed = firstMinute + 1;
    while (!(lines[static_cast<size_t>(timed - 1)][0] >= '1' &&
             lines[static_cast<size_t>(timed - 1)][0] <= '9'))
        ++timed;
    std::string minuteLine = lines[static_cast<size_t>(firstMinute - 1)];
    // The last eight characters are the hash. The time and the minute number stay right, so only
    // the comparison of the railway can refuse the line.
    minuteLine.replace(minuteLine.size() - 8, 8, "00000000");
    std::vector<std::string> afterEnd = lines;
    // Replaces the last line instead of adding one, so the refusal names line lines.size(). The
    // case that appends a line to the whole record expects the number after it.
    afterEnd.back() = "p 0";

    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The binary text is given its length, 18 + 8 + 3 = 29 bytes, since without it the string
    // would end at its zero byte. Its first bad byte, 0x7f, is the one named.
    const std::vector<Case> cases = {
        {"empty", "", "the.rec: the record is empty"},
        {"binary", std::string("quillory record 1\nprogram \x7f\x00\x01", 29),
         "the.rec: line 2: a byte that is not text (0x7f)"},
        {"not a record", "#!/bin/sh\necho hello\n",
         "the.rec: line 1: this is not a quillory record"},
        {"other version", changed(1, "quillory record 3"),
         "the.rec: line 1: a record of format version 3; this program reads versions 1 and 2"},
        {"version 2 without its ticket", changed(1, "quillory record 2"),
         "the.rec: line 8: expected the header line 'ticket ...'"},
        {"damaged line", changed(firstKey, "k banana"),
         "the.rec: line " + std::to_string(firstKey) + ": expected a key code, found 'banana'"},
        {"time goes back", changed(timed, "0 " + body(timed)),
         "the.rec: line " + std::to_string(timed) + ": the time goes back"},
        {"hash differs", changed(firstMinute, minuteLine),
         "the.rec: line " + std::to_string(firstMinute) + ": the railway differs from the record"},
        {"another answer", changed(firstKey, "p 0"),
         "the.rec: line " + std::to_string(firstKey) + ": the game asks for a key, the record has"},
        {"answers after the end", joined(afterEnd),
         "the.rec: line " + std::to_string(lines.size()) +
             ": answers after the end of the program"},
        {"lines after the end", aRecord() + "99999999 p 0\n",
         "the.rec: line " + std::to_string(lines.size() + 1) + ": answers after the end"},
        {"a click for a key", changed(firstKey, "c 5 5"),
         "the.rec: line " + std::to_string(firstKey) +
             ": the game asks for a key, the record has a click taken"},
        {"someone else dispatching", changed(firstKey, "t robot 3"),
         "the.rec: line " + std::to_string(firstKey) + ": expected autopilot or you"},
        {"header cut", "quillory record 1\nprogram test\n",
         "the.rec: line 3: the record stops before its header is complete"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeAll("the.rec", c.text);
        std::ostringstream out, err;
        EXPECT_EQ(checkRecord("the.rec", out, err), 1) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
        // Only the beginning is compared: some expected texts stop where the message goes on to
        // describe what the record has.
        EXPECT_EQ(err.str().rfind("quillory: " + c.expected, 0), 0u) << c.what << ": " << err.str();
    }
}

TEST(Replay, ARecordLargerThan16MBIsNotRead) {
    TempDir dir;
    // The limit's worth of newlines on top of a good record makes the file too large by exactly
    // the record's own length.
    writeAll("big.rec", aRecord() + std::string(largestRecord, '\n'));
    std::ostringstream out, err;
    EXPECT_EQ(checkRecord("big.rec", out, err), 1);
    // Compared before the next call, which writes its own message to the same stream.
    EXPECT_EQ(err.str(), "quillory: big.rec: larger than 16 MB, which no record is\n");
    EXPECT_EQ(checkRecord("missing.rec", out, err), 1);
}

TEST(Replay, ARecordThatStopsReplaysUpToItsLastWholeLine) {
    const std::string& text = aRecord();
    // Cut in the middle of a line of the shift, as a killed program leaves it.
    const size_t middle = text.find("m 30 ");
    ASSERT_NE(middle, std::string::npos);
    // The first cut leaves "m 3", half a line without its newline; the second keeps the whole line
    // of minute 30. Both must report 0030: the half line is dropped, but the clock had already
    // reached that minute.
    for (const size_t cut : {middle + 3, text.find('\n', middle) + 1}) {
        TempDir dir;
        writeAll("cut.rec", text.substr(0, cut));
        std::ostringstream out, err;
        ASSERT_EQ(checkRecord("cut.rec", out, err), 0) << err.str();
        const std::vector<std::string> summary = linesOf(out.str());
        ASSERT_EQ(summary.size(), 4u);
        EXPECT_EQ(summary[1], "The record ends at 0030") << out.str();
    }
}

TEST(Replay, TextsOfFilesKeepEveryByte) {
    std::string all;
    // The counter is an int, because a char could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // The shortest whole record: the seven header lines, then a file read at time 3 holding all
    // 256 byte values, quotes, newlines and zero among them.
    std::string text = "quillory record 1\nprogram t\nstarted 2026-12-25 01:42\nseed 1\nclock 5\n"
                       "colour 1\nmouse 0\n3 r ok ";
    appendQuoted(text, "QT41.SAV");
    text += ' ';
    appendQuoted(text, all);
    // In the record the name reads "a \"b\\", which must come back as a, space, quote, b,
    // backslash.
    text += "\n4 f failed \"a \\\"b\\\\\"\n";
    Record record;
    RecordError error;
    ASSERT_TRUE(parseRecord(text, record, error)) << error.what;
    ASSERT_EQ(record.answers.size(), 2u);
    EXPECT_EQ(record.textOf(record.answers[0].text), all);
    EXPECT_EQ(record.textOf(record.answers[1].name), "a \"b\\");
    EXPECT_EQ(record.header.clockBase, 5);
}

TEST(Replay, TheHashSeesEveryPartOfTheRailway) {
    const Railway s;
    const uint32_t plain = railwayHash(s);
    // Each copy is changed in one place only, so a failure names by its index the part the hash
    // misses. A new value must differ from the default, or the hashes would rightly be equal.
    std::vector<Railway> changed(6, s);
    changed[0].timeNow = 1;
    changed[1].score = 69;
    changed[2].train(3).lateness = 1;
    changed[3].block(7).state = BlockState::Reserved;
    changed[4].helperSets[2].holder = -4;
    changed[5].locoNumbers[1].label = "5301";
    for (size_t k = 0; k < changed.size(); ++k)
        EXPECT_NE(railwayHash(changed[k]), plain) << k;
    // A second railway built the same way must hash the same: the hash may depend on the contents
    // only, not on the object.
    EXPECT_EQ(railwayHash(Railway{}), plain);
}

}  // namespace
}  // namespace quillory

namespace quillory {
namespace {

// Notes of who dispatches are no answers: the replay steps over them, and the summary says
// who had the shift.
TEST(Replay, DispatcherNotesReachTheSummaryAndNothingElse) {
    const std::vector<std::string> lines = linesOf(aRecord());
    const size_t firstKey = static_cast<size_t>(lineWith(lines, "k "));
    const size_t lastKey = static_cast<size_t>(lineWithLast(lines, "k "));
    struct Case {
        std::vector<std::pair<size_t, std::string>> notes;  // before which line
        std::string expected;
    };
    // A note gives its minute as a plain count from midnight: 312 is 5 * 60 + 12, shown as 0512.
    // An autopilot that has the shift from minute 0 to the end is named without a time.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{firstKey, "t autopilot 0"}}, "Dispatcher: autopilot"},
        {{{firstKey, "t autopilot 0"}, {lastKey, "t you 312"}},
         "Dispatcher: autopilot until 0512, then you"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> l = lines;
        for (auto it = c.notes.rbegin(); it != c.notes.rend(); ++it)
            l.insert(l.begin() + static_cast<long>(it->first - 1), it->second);
        TempDir dir;
        writeAll("the.rec", joined(l));
        std::ostringstream out, err;
        ASSERT_EQ(checkRecord("the.rec", out, err), 0) << err.str();
        const std::vector<std::string> summary = linesOf(out.str());
        // The dispatcher's line comes fifth, after the usual four, and is left out when the record
        // has no notes.
        ASSERT_EQ(summary.size(), c.expected.empty() ? 4u : 5u) << out.str();
        if (!c.expected.empty()) {
            EXPECT_EQ(summary[4], c.expected);
        }
    }
}

}  // namespace
}  // namespace quillory
