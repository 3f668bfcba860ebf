// What a disk can do to the game: fill up, refuse writes, hand it a file that cannot be
// read, lose a file between two runs. Each shows its message, the game goes on, and a
// saved game already on the disk stays as it was.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/main_loop.h"
#include "records/dispatchers_list.h"
#include "records/saved_game.h"
#include "records/score_log.h"
#include "support/points_shown.h"
#include "support/start_up.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TestGame;

constexpr const char* unableToWrite = "Unable to write file - disk may be full or write-protected";
constexpr const char* unableToLog =
    "Unable to write log file - disk may be full or write-protected";
constexpr const char* logRecreated = "Unable to write to existing log file - creating new file";

std::string contentsOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A game at its first command, built as a run builds it; every screen at a wait for a key
// is kept, so that a notice can be read after the game has cleared it again.
struct DiskGame {
    TestGame g{false};
    std::vector<std::string> rows23;
    std::vector<std::string> rows24;
    std::vector<std::string> rows25;
    explicit DiskGame(uint64_t seed = 7) {
        testing::answerStartUp(g.platform);
        startUp(g.game, seed);
        g.platform.onWait = [this](const Screen& screen, int ms, bool) {
            if (ms >= 0) return;
            rows23.push_back(trimmed(screen.rowText(23)));
            rows24.push_back(trimmed(screen.rowText(24)));
            rows25.push_back(trimmed(screen.rowText(25)));
        };
    }
    // Keys from a minute on, one a minute, so that each notice waits for one of them.
    void keysLater(std::string_view keys) {
        int64_t at = g.platform.nowMs();
        for (char k : keys)
            g.platform.key(static_cast<unsigned char>(k), at += 60000);
    }
    static bool saw(const std::vector<std::string>& rows, const std::string& text) {
        for (const std::string& r : rows)
            if (r.rfind(text, 0) == 0) return true;
        return false;
    }
};

// The saved game of an earlier run, which no fault may touch.
struct EarlierSave {
    std::string text;
    EarlierSave() {
        DiskGame earlier(99);
        earlier.g.state.timeNow = 200;
        text = writeSavedGame(savedGameOf(earlier.g.game));
        writeFile("QT41.SAV", text);
    }
    void isIntact() const {
        EXPECT_TRUE(fs::is_regular_file("QT41.SAV"));
        EXPECT_EQ(contentsOf("QT41.SAV"), text);
    }
};

// ---- A file system filled to the brim ----

// A tiny file system of its own in a private mount namespace, made the current directory
// and filled until it takes no more. Skipped where the test may not mount one.
class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no private mount namespace here: " << std::strerror(errno);
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
        mounted_ = true;
        fs::current_path(dir_.path());
        save_ = std::make_unique<EarlierSave>();
        // Fill every block that is left.
        const int fd = ::open("filler", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string chunk(512, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
        while (::write(fd, chunk.data(), 1) > 0) {
        }
        ::close(fd);
        const int probe = ::open("probe", O_WRONLY | O_CREAT, 0644);
        const bool full = probe < 0 || ::write(probe, "x", 1) != 1;
        if (probe >= 0) ::close(probe);
        ::unlink("probe");
        ASSERT_TRUE(full) << "the file system is not full";
    }
    void TearDown() override {
        if (!mounted_) return;
        fs::current_path("/");
        ::umount2(dir_.path().c_str(), MNT_DETACH);
    }

    TempDir dir_;
    bool mounted_ = false;
    std::unique_ptr<EarlierSave> save_;
};

TEST_F(FullDisk, SavingIsRefusedAndTheEarlierSaveKept) {
    DiskGame d;
    d.g.state.timeNow = 300;
    d.keysLater("yk");
    offerSave(d.g.game);
    EXPECT_TRUE(DiskGame::saw(d.rows23, unableToWrite));
    EXPECT_EQ(d.g.platform.keysLeft(), 0u);
    save_->isIntact();
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << entry.path();  // nothing of the attempt is left
}

TEST_F(FullDisk, TheScoreLogGivesUpAndTheScoreStillCounts) {
    DiskGame d;
    d.g.game.options.scoreLogging = true;
    d.g.game.options.soundOn = false;
    d.keysLater("k");
    losePoints(d.g.game, 3, "selecting a wrong route");
    EXPECT_TRUE(DiskGame::saw(d.rows25, unableToLog));
    EXPECT_FALSE(d.g.game.options.scoreLogging);
    EXPECT_EQ(d.g.state.score, 67);
    save_->isIntact();
}

TEST_F(FullDisk, TheDispatchersListIsRefused) {
    DiskGame d;
    d.keysLater("yk");
    offerDispatchersList(d.g.game);
    EXPECT_TRUE(DiskGame::saw(d.rows23, unableToWrite));
    EXPECT_FALSE(fs::exists("QT41PRT.SAV"));
    save_->isIntact();
}

// ---- The score log ----

// A log that is a symbolic link to /dev/full: creating it is refused, appending to it
// fails; either way logging stops, the link stays and the score counts on.
TEST(ScoreLogFaults, ALogThatIsALinkToAFullDevice) {
    for (const int logWrites : {0, 5}) {
        TempDir dir;
        EarlierSave save;
        fs::create_symlink("/dev/full", "QT41LOG.SAV");
        DiskGame d;
        d.g.game.options.scoreLogging = true;
        d.g.game.options.logWrites = static_cast<int16_t>(logWrites);
        d.keysLater("kk");
        routeNotClear(d.g.game);
        EXPECT_TRUE(DiskGame::saw(d.rows25, unableToLog)) << logWrites;
        EXPECT_FALSE(d.g.game.options.scoreLogging) << logWrites;
        EXPECT_EQ(d.g.state.score, 69);
        EXPECT_TRUE(fs::is_symlink("QT41LOG.SAV"));
        EXPECT_EQ(fs::read_symlink("QT41LOG.SAV"), "/dev/full");
        save.isIntact();
    }
}

// A points message is still on the line for its pause after the prompt of a log notice
// has taken the line (with the sound off there is no tone before the notice).
TEST(ScoreLogFaults, TheLossIsStillAnnouncedAfterALogNotice) {
    TempDir dir;
    DiskGame d;
    d.g.game.options.scoreLogging = true;
    d.g.game.options.soundOn = false;
    d.g.game.options.logWrites = 3;  // a continued game whose log has gone
    d.keysLater("k");
    std::vector<std::string> pauses;
    d.g.platform.onWait = [&](const Screen& screen, int ms, bool input) {
        if (!input) pauses.push_back(trimmed(screen.rowText(24)));
        (void)ms;
    };
    losePoints(d.g.game, 2, "selecting a wrong route");
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.back(), "You lose 2 points for selecting a wrong route");
    EXPECT_EQ(d.g.state.score, 68);
}

// Saved, the log deleted, continued in a new run: the first change of score says so and
// starts a new log with the marker line; the saved game is not touched.
TEST(ScoreLogFaults, ALogDeletedBetweenSaveAndContinue) {
    TempDir dir;
    std::string saved;
    {
        DiskGame first;
        first.g.game.options.scoreLogging = true;
        routeNotClear(first.g.game);
        routeNotClear(first.g.game);
        first.g.state.timeNow = 250;
        first.keysLater("y");
        offerSave(first.g.game);
        saved = contentsOf("QT41.SAV");
        ASSERT_FALSE(saved.empty());
    }
    fs::remove("QT41LOG.SAV");
    TestGame second(false);
    second.platform.key('y', 1);
    second.platform.key(' ', 2);
    startUp(second.game, 7);
    EXPECT_EQ(second.state.timeNow, 250);
    EXPECT_EQ(second.game.options.logWrites, 2);
    second.platform.key('k', second.platform.nowMs() + 1000);
    std::vector<std::string> rows25;
    second.platform.onWait = [&rows25](const Screen& screen, int ms, bool) {
        if (ms < 0) rows25.push_back(trimmed(screen.rowText(25)));
    };
    routeNotClear(second.game);
    EXPECT_TRUE(DiskGame::saw(rows25, logRecreated));
    EXPECT_EQ(contentsOf("QT41LOG.SAV"), "Score log for QT41\r\n"
                                         "New log file - original file for saved game not found\r\n"
                                         "   -1 route not clear\r\n");
    EXPECT_TRUE(second.game.options.scoreLogging);
    EXPECT_EQ(contentsOf("QT41.SAV"), saved);
}

// ---- Files that cannot be written or read ----

// Every file the game writes, into a write-protected directory or over a write-protected
// file of its name: refused with the message, the game goes on, the saved game is kept.
TEST(WriteFaults, ReadOnlyDirectoryAndWriteProtectedFiles) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"read-only directory", [] { ::chmod(".", 0555); }},
        {"write-protected files",
         [] {
             writeFile("QT41LOG.SAV", "Score log for QT41\r\n");
             writeFile("QT41PRT.SAV", "an old list\r\n");
             for (const char* name : {"QT41.SAV", "QT41LOG.SAV", "QT41PRT.SAV"})
                 ::chmod(name, 0444);
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EarlierSave save;
        c.prepare();
        DiskGame d;
        d.g.game.options.scoreLogging = true;
        d.g.state.timeNow = 300;
        d.keysLater("ykkyk");
        offerDispatchersList(d.g.game);
        routeNotClear(d.g.game);
        offerSave(d.g.game);
        ::chmod(".", 0755);
        EXPECT_TRUE(DiskGame::saw(d.rows23, unableToWrite)) << c.what;
        EXPECT_TRUE(DiskGame::saw(d.rows25, unableToLog)) << c.what;
        EXPECT_FALSE(d.g.game.options.scoreLogging) << c.what;
        EXPECT_EQ(d.g.state.score, 69) << c.what;
        EXPECT_EQ(d.g.platform.keysLeft(), 0u) << c.what;
        ::chmod("QT41.SAV", 0644);
        save.isIntact();
    }
}

// A saved game that cannot be read: the start-up says so and a new game follows.
TEST(ReadFaults, ASavedGameThatCannotBeRead) {
    struct Case {
        const char* what;
        std::function<bool()> prepare;  // false: the case cannot be made here
        const char* message;
    };
    const Case cases[] = {
        {"a directory", [] { return fs::create_directory("QT41.SAV"); }, "Saved file not found"},
        // Without read permission (the owner of every file ignores the bits, so not as root).
        {"unreadable",
         [] {
             writeFile("QT41.SAV", "   70 Revised     27 Nov 1997\r\n");
             ::chmod("QT41.SAV", 0);
             return ::geteuid() != 0;
         },
         "Saved file not found"},
        // A plain file whose reading fails part-way: the memory of the process, unmapped at 0.
        {"a read error",
         [] {
             fs::create_symlink("/proc/self/mem", "QT41.SAV");
             return true;
         },
         "Saved file is damaged - starting a new game"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.prepare()) continue;
        TestGame g(false);
        g.platform.key('y', 1);
        g.platform.key(' ', 3002);
        g.platform.key('n', 3003);
        std::vector<std::string> pauses;
        g.platform.onWait = [&](const Screen& screen, int, bool input) {
            if (!input) pauses.push_back(trimmed(screen.rowText(24)));
        };
        startUp(g.game, 7);
        EXPECT_TRUE(DiskGame::saw(pauses, std::string(" ") + c.message)) << c.what;
        EXPECT_EQ(g.state.timeNow, 0) << c.what;
        EXPECT_EQ(g.state.score, 70) << c.what;
    }
}

}  // namespace
}  // namespace quillory
