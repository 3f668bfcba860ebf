/*
 * Checks which file the score log goes to, how an entry is laid out, and what becomes of the log
 * and of logging itself when a write fails. The fixture moves into an empty directory and switches
 * logging on; a test then changes the score through calls such as losePoints and routeNotClear and
 * compares the log byte for byte. What such a call does depends on options.logWrites: at 0 the log
 * is started afresh, above 0 it is appended to. Notices wait for a key, so a test queues its keys
 * before the call and reads the notices from the kept screens afterwards.
 */
#include "records/score_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/game.h"
#include "model/blocks.h"
#include "platform/headless_platform.h"
#include "support/points_shown.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;

// Keeps the screen of every wait for input, so that a notice can be read after the
// game has cleared it again.
struct RecordingPlatform : HeadlessPlatform {
    std::vector<Screen> waits;
    bool waitForInput(const Screen& screen, int ms) override {
        // A copy is stored, since the game goes on drawing on the same screen. The base class
        // still does the waiting, so keys and time behave as they do in HeadlessPlatform.
        waits.push_back(screen);
        return HeadlessPlatform::waitForInput(screen, ms);
    }
};

struct LogGame {
    // The order of the members matters: game is built from platform and random, and state and
    // screen are references into game.
    RecordingPlatform platform;
    Random random{1};
    Game game{platform, random};
    Railway& state = game.railway;
    Screen& screen = game.screen;
    Train& train(int t) { return state.train(t); }
};

// Each test runs in a fresh directory of its own, where the game writes its files.
struct ScoreLog : ::testing::Test {
    // Taken while the fixture is built, before SetUp changes the directory, so that TearDown can
    // go back.
    fs::path previous = fs::current_path();
    fs::path dir;
    LogGame g;
    // The first key comes at 60000, the second at 120000.
    int64_t nextKeyAt = 0;

    // The player presses a key a minute after the last one.
    void pressKeyLater() { g.platform.key(' ', nextKeyAt += 60000); }
    // Row 25 as the player saw it while the game waited for a key.
    std::vector<std::string> noticesSeen() const {
        // Gives one string for each wait, in order, without the spaces that pad the row. A wait
        // whose row has other colours fails the calling test even where the text is right.
        std::vector<std::string> notices;
        for (const Screen& s : g.platform.waits) {
            std::string text = s.rowText(25);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            notices.push_back(text);
            EXPECT_EQ(s.at(1, 25).fg, 15);
            EXPECT_EQ(s.at(1, 25).bg, 4);
        }
        return notices;
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quillory-log-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real name only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::current_path(dir);
        g.game.options.scoreLogging = true;
    }
    void TearDown() override {
        // The process has to leave the directory before it is removed, or it would be left in one
        // that no longer exists.
        fs::current_path(previous);
        fs::remove_all(dir);
    }

    static std::string contents(const std::string& name) {
        // A file that is missing gives an empty string and no error, so a comparison with the
        // expected text is what reveals it.
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the test goes on.
        std::ofstream(name, std::ios::binary) << text;
    }
    using Notices = std::vector<std::string>;
};

TEST_F(ScoreLog, NameFollowsTheSuffix) {
    EXPECT_EQ(scoreLogName(g.game.names), "QT41LOG.SAV");
    // The spaces that pad the suffix are left out of the file name.
    g.game.names.fileSuffix = "A  ";
    EXPECT_EQ(scoreLogName(g.game.names), "QT41LOG.A");
}

TEST_F(ScoreLog, EntriesAreRightAlignedInFiveCharacters) {
    EXPECT_EQ(logEntry(-1, "route not clear"), "   -1 route not clear");
    EXPECT_EQ(logEntry(3, "x"), "    3 x");
    // The sign counts towards the five characters, so -1234 fills them exactly.
    EXPECT_EQ(logEntry(-1234, "x"), "-1234 x");
    EXPECT_EQ(logEntry(-12345, "x"), "-12345 x");  // wider numbers are written in full
}

TEST_F(ScoreLog, FirstEntryCreatesTheLogAndLaterOnesAppend) {
    // logWrites is still 0, so this file cannot belong to the current game and is replaced, not
    // appended to.
    writeFile("QT41LOG.SAV", "an old game's log\r\n");
    routeNotClear(g.game);
    EXPECT_EQ(contents("QT41LOG.SAV"), "Score log for QT41\r\n   -1 route not clear\r\n");
    EXPECT_EQ(g.game.options.logWrites, 1);

    g.train(8).symbol = "1-808";
    losePoints(g.game, 7, "delaying train 1-808 en route");
    timekeepingBonus(g.game, 3, 8);
    EXPECT_EQ(contents("QT41LOG.SAV"),
              "Score log for QT41\r\n"
              "   -1 route not clear\r\n"
              "   -7 delaying train 1-808 en route\r\n"
              "    3 excellent timekeeping of passenger service 1-808\r\n");
    EXPECT_EQ(g.game.options.logWrites, 3);
    // The score starts at 70, and 70 - 1 - 7 + 3 = 65.
    EXPECT_EQ(g.state.score, 65);
    EXPECT_FALSE(fs::exists("QT41LOG.SAV.tmp"));
}

TEST_F(ScoreLog, NothingIsWrittenWithLoggingOff) {
    g.game.options.scoreLogging = false;
    losePoints(g.game, 2, "selecting a wrong route");
    routeNotClear(g.game);
    // Only the log is switched off; the points still count: 70 - 2 - 1 = 67.
    EXPECT_EQ(g.state.score, 67);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(g.game.options.logWrites, 0);
}

TEST_F(ScoreLog, AContinuedGameWhoseLogHasGoneStartsANewOne) {
    g.game.options.logWrites = 12;
    pressKeyLater();
    routeNotClear(g.game);
    EXPECT_EQ(contents("QT41LOG.SAV"), "Score log for QT41\r\n"
                                       "New log file - original file for saved game not found\r\n"
                                       "   -1 route not clear\r\n");
    EXPECT_EQ(noticesSeen(), Notices{"Unable to write to existing log file - creating new file"});
    EXPECT_EQ(g.screen.rowText(25), std::string(80, ' '));  // cleared after the key
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    // The heading and the line about the new file are not counted: the one entry takes the count
    // from 12 to 13.
    EXPECT_EQ(g.game.options.logWrites, 13);
    EXPECT_TRUE(g.game.options.scoreLogging);
}

TEST_F(ScoreLog, ALogThatCannotBeCreatedSwitchesLoggingOff) {
    // A directory under the log's name can be neither opened for writing nor replaced by a file.
    // Unlike permission bits, this also holds when the tests run as root.
    fs::create_directory("QT41LOG.SAV");
    pressKeyLater();
    losePoints(g.game, 2, "selecting a wrong route");
    EXPECT_EQ(noticesSeen(),
              Notices{"Unable to write log file - disk may be full or write-protected"});
    EXPECT_FALSE(g.game.options.scoreLogging);
    EXPECT_EQ(g.state.score, 68);
    // Not counted, so that logging switched on again starts with a fresh log.
    EXPECT_EQ(g.game.options.logWrites, 0);
    EXPECT_TRUE(fs::is_directory("QT41LOG.SAV"));
    // The game goes on; later changes of score are not logged.
    losePoints(g.game, 1, "selecting a wrong route");
    EXPECT_EQ(g.state.score, 67);
    EXPECT_EQ(g.platform.keysLeft(), 0u);
}

TEST_F(ScoreLog, AnUnwritableLogIsReportedTwiceAndLeftAlone) {
    fs::create_directory("QT41LOG.SAV");
    // A count above 0 makes the game try the existing log first. When that fails it tries a new
    // file, which the directory prevents as well, hence two notices and two keys.
    g.game.options.logWrites = 4;
    pressKeyLater();
    pressKeyLater();
    routeNotClear(g.game);
    EXPECT_EQ(g.platform.keysLeft(), 0u);  // each notice waited for a key
    EXPECT_EQ(noticesSeen(),
              (Notices{"Unable to write to existing log file - creating new file",
                       "Unable to write log file - disk may be full or write-protected"}));
    EXPECT_FALSE(g.game.options.scoreLogging);
    EXPECT_TRUE(fs::is_directory("QT41LOG.SAV"));
}

// A log that is there but will not take another line (a full disk) keeps its entries.
TEST_F(ScoreLog, AFailedAppendNeverDestroysEarlierEntries) {
    const std::string earlier = "Score log for QT41\r\n   -1 route not clear\r\n";
    writeFile("QT41LOG.SAV", earlier);
    g.game.options.logWrites = 1;
    pressKeyLater();

    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, which the game can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit full = saved;
    // This is 43 bytes, the exact length of the log, so the file can be opened but cannot grow by
    // a single byte. Only the soft limit is lowered, so the process may raise it again.
    full.rlim_cur = earlier.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    losePoints(g.game, 2, "selecting a wrong route");
    // Put back before the checks, because the limit applies to every regular file the process
    // writes.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(contents("QT41LOG.SAV"), earlier);
    // There is one notice only: the log exists, so no new file is tried, which would have cost the
    // earlier entries.
    EXPECT_EQ(noticesSeen(),
              Notices{"Unable to write log file - disk may be full or write-protected"});
    EXPECT_FALSE(g.game.options.scoreLogging);
    EXPECT_EQ(g.state.score, 68);
    EXPECT_EQ(g.platform.keysLeft(), 0u);
}

TEST_F(ScoreLog, LogWritesStopsAtFourDigits) {
    writeFile("QT41LOG.SAV", "Score log for QT41\r\n");
    // The first entry makes 9998 into 9999 and the second leaves it there, yet both lines reach
    // the log.
    g.game.options.logWrites = 9998;
    routeNotClear(g.game);
    EXPECT_EQ(g.game.options.logWrites, 9999);
    routeNotClear(g.game);
    EXPECT_EQ(g.game.options.logWrites, 9999);
    EXPECT_EQ(contents("QT41LOG.SAV"),
              "Score log for QT41\r\n   -1 route not clear\r\n   -1 route not clear\r\n");
}

}  // namespace
}  // namespace quillory
