// Where records go and what happens when they cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/main_loop.h"
#include "platform/headless_platform.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/scripted_shift.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

using testing::ScriptedShift;
using testing::TempDir;

// Gives the whole file as it is on disk. Answers that a writer still holds back are not in it, so
// the writer has to be finished or destroyed first.
std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RecordWriter, RunsOfTheSameAnswerAreCountedOnOneLine) {
    TempDir dir;
    const int fd = ::open("r", O_WRONLY | O_CREAT, 0644);
    {
        RecordWriter w(fd, "r");
        // The answers at 5, 6 and 7 share the line "5 p 0 *3": the time is that of the first, and
        // *3 is how many there were.
        for (int k = 0; k < 3; ++k)
            w.answer(5 + k, "p 0");
        w.answer(9, "w 0");
        // The time is the same as on the line before, so it is left out and the line reads just "p
        // 0".
        w.answer(9, "p 0");
        w.flush();  // a flush ends a run
        w.answer(12, "p 0");
        // The last answer was also at 12, so the end line has no time. In the test of named
        // records below, finish(4) after an answer at 3 gives "4 end".
        w.finish(12);
        EXPECT_EQ(w.failure(), "");
    }
    EXPECT_EQ(readAll("r"), "5 p 0 *3\n9 w 0\np 0\n12 p 0\nend\n");
}

TEST(RecordWriter, ShiftRecordsAreNeverReplaced) {
    TempDir dir;
    const std::time_t start = 1798249320;
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        // The same start gives the same name each time, so the second and third records find it
        // taken and get -2 and -3. Each writer is gone before the next opens, so it is the file on
        // disk that counts.
        auto w = openShiftRecord(start);
        EXPECT_TRUE(w->writing()) << w->failure();
        names.push_back(w->name());
        w->answer(0, "d");
    }
    const std::string stem = names[0].substr(0, names[0].size() - 4);
    EXPECT_EQ(names, (std::vector<std::string>{stem + ".rec", stem + "-2.rec", stem + "-3.rec"}));
    // Without finish() there is no end line, yet the answer is in the file once the writer is
    // destroyed.
    EXPECT_EQ(readAll(names[0]), "0 d\n");
    EXPECT_EQ(dir.names("shifts").size(), 3u);
}

TEST(RecordWriter, WhereARecordMayGo) {
    TempDir dir;
    std::ofstream("plain") << "an old record";
    std::filesystem::create_directory("folder");
    std::filesystem::create_symlink("plain", "link");
    struct Case {
        const char* path;
        bool acceptable;
    };
    // The link is refused although it leads to a file that is accepted under its own name.
    for (const Case& c : {Case{"plain", true}, Case{"new.rec", true}, Case{"folder", false},
                          Case{"link", false}, Case{"/dev/null", false}, Case{"", false}}) {
        std::string why;
        EXPECT_EQ(recordTargetAcceptable(c.path, why), c.acceptable) << c.path;
        EXPECT_EQ(why.empty(), c.acceptable) << c.path << ": " << why;
    }
    // Unlike a shift record, a named one replaces the old file: 13 bytes give way to 10, with none
    // of the old text left behind them.
    auto w = openNamedRecord("plain");
    w->answer(3, "d");
    w->finish(4);
    EXPECT_EQ(readAll("plain"), "3 d\n4 end\n");
    // new.rec is not in the list: asking whether a path is acceptable creates nothing.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "link", "plain"}));
}

// The screens and the railway of the scripted shift, with or without a record that fails.
struct Seen {
    std::vector<std::string> prompts;
    Railway end;
};

// Without a writer the game uses headless and disk directly; with one, the recording objects stand
// in between. The script and the seed 7 are the same both times, so a difference can only come
// from the recording.
Seen playScripted(RecordWriter* writer) {
    HeadlessPlatform headless;
    ScriptedShift script(headless);
    std::unique_ptr<RecordingPlatform> recording;
    std::unique_ptr<RecordingFiles> files;
    DiskFiles disk;
    if (writer) {
        recording = std::make_unique<RecordingPlatform>(headless, *writer, RecordHeader{});
        files = std::make_unique<RecordingFiles>(disk, *writer, *recording);
    }
    Random random;
    Platform& platform = recording ? static_cast<Platform&>(*recording) : headless;
    auto game =
        std::make_unique<Game>(platform, random, files ? static_cast<Files&>(*files) : disk);
    if (recording) game->observers.push_back(recording.get());
    runGame(*game, 7);
    if (recording) recording->finish();
    Seen seen;
    // The prompts are taken from headless, behind the recording, so both kinds of run are observed
    // at the same place.
    for (const auto& p : headless.prompts())
        for (int row = 1; row <= Screen::rows; ++row)
            seen.prompts.push_back(p.screen.rowText(row));
    seen.end = game->railway;
    return seen;
}

TEST(RecordWriter, ARecordThatCannotBeWrittenChangesNothingInTheGame) {
    Seen plain;
    {
        // Each run has a directory of its own, so that a save left by one is not found by the
        // next.
        TempDir dir;
        plain = playScripted(nullptr);
    }
    {
        // shifts/ cannot be made: a file has its name.
        TempDir dir;
        std::ofstream("shifts") << "";
        auto writer = openShiftRecord(0);
        EXPECT_FALSE(writer->writing());
        // rfind from position 0 can match only at the start, so this asks whether the message
        // begins with these words.
        EXPECT_EQ(writer->failure().rfind("cannot create shifts/", 0), 0u) << writer->failure();
        EXPECT_NE(writer->failure().find(".rec: Not a directory"), std::string::npos);
        const Seen seen = playScripted(writer.get());
        EXPECT_EQ(seen.prompts, plain.prompts);
        EXPECT_TRUE(seen.end == plain.end);
    }
    {
        // The disk is full.
        TempDir dir;
        // /dev/full opens like any file but refuses every write for lack of space, so here the
        // failure comes after the writer was opened with success.
        auto writer = std::make_unique<RecordWriter>(::open("/dev/full", O_WRONLY), "rec");
        const Seen seen = playScripted(writer.get());
        EXPECT_EQ(writer->failure(), "writing rec failed: No space left on device");
        EXPECT_EQ(seen.prompts, plain.prompts);
        EXPECT_TRUE(seen.end == plain.end);
    }
}

}  // namespace
}  // namespace quillory
