#include "app/session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/game.h"
#include "display/primitives.h"
#include "platform/headless_platform.h"
#include "platform/visible_text.h"
#include "replay/record_writer.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Summary, TheLinesScriptsRead) {
    ShiftOutcome o;
    o.seed = 1965;
    o.from = 0;
    o.to = 720;
    o.result = "Your rating is fair. Score is 58%";
    o.points = "Points lost: 12";
    o.record = recordLine("shifts/2026-12-25-0142.rec", "build/quillory");
    EXPECT_EQ(summaryText(o), "Shift 1965, 0000 to 1200\n"
                              "Your rating is fair. Score is 58%\n"
                              "Points lost: 12\n"
                              "Record: shifts/2026-12-25-0142.rec (replay: build/quillory --replay "
                              "shifts/2026-12-25-0142.rec)\n");
    o.from = 192;
    o.continuedFrom = "QT41.SAV";
    EXPECT_EQ(summaryText(o).substr(0, summaryText(o).find('\n')),
              "Shift 1965, 0312 to 1200, continued from QT41.SAV");
    // Said plainly after the lines scripts read (and before who dispatched).
    EXPECT_EQ(summaryText(o).substr(summaryText(o).rfind('\n', summaryText(o).size() - 2) + 1),
              "Continued from the saved game QT41.SAV: the score is only as good as that saved "
              "game\n");
    o.saved = "Saved: QT41.SAV";
    const std::string text = summaryText(o);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "Saved: QT41.SAV\n");
}

// A shift played headless from the start-up to the finish with the keys given.
ShiftOutcome playWithKeys(const std::string& keys) {
    HeadlessPlatform platform;
    platform.setKeepScreens(false);
    platform.setMouse(false);
    for (size_t k = 0; k < keys.size(); ++k)
        platform.key(static_cast<unsigned char>(keys[k]), static_cast<int64_t>(k));
    DiskFiles disk;
    LastReadFiles files(disk);
    Random random;
    auto game = std::make_unique<Game>(platform, random, files);
    ShiftOutcome outcome;
    playShift(*game, 3, files, outcome);
    return outcome;
}

// Whether a shift was continued is known from its start: an option changed at the
// Dispatcher's List question (Esc, then L) does not lose it.
TEST(Summary, AContinuedShiftStaysContinued) {
    testing::TempDir dir;
    // A new shift quit at its first minute and saved there.
    EXPECT_EQ(playWithKeys("n nQyq").continuedFrom, "");
    // Continued, with the logging option toggled on the way; and continued again as it is.
    for (const std::string& keys :
         {std::string("y ") + char(keys::Esc) + "LxnQnq", std::string("y nQnq")}) {
        const ShiftOutcome outcome = playWithKeys(keys);
        EXPECT_EQ(outcome.continuedFrom, "QT41.SAV") << keys;
        EXPECT_NE(summaryText(outcome).find(", continued from QT41.SAV\n"), std::string::npos)
            << summaryText(outcome);
    }
}

TEST(Summary, FileNamesAreQuotedForTheShellWhenTheyNeedIt) {
    EXPECT_EQ(shellWord("shifts/2026-12-25-0142.rec"), "shifts/2026-12-25-0142.rec");
    EXPECT_EQ(shellWord("my shift.rec"), "'my shift.rec'");
    EXPECT_EQ(shellWord("it's.rec"), "'it'\\''s.rec'");
    EXPECT_EQ(shellWord("$(rm).rec"), "'$(rm).rec'");
    EXPECT_EQ(shellWord("caf\xc3\xa9 it's\x1b.rec"), "$'caf\\xc3\\xa9 it\\'s\\x1b.rec'");
}

// Nothing that came from a file reaches a terminal as a control sequence: it is shown as
// the record writes it.
TEST(Summary, TextFromOutsideIsShownEscaped) {
    const std::string hostile = "\x1b]0;TITLE\x07\x1b[2J\r\n\tQT41.SAV\x7f\xff";
    EXPECT_EQ(visibleText(hostile), "\\x1b]0;TITLE\\x07\\x1b[2J\\r\\n\\tQT41.SAV\\x7f\\xff");
    EXPECT_EQ(complaint("a.rec: the record has one of " + hostile),
              "quillory: a.rec: the record has one of " + visibleText(hostile) + "\n");
    ShiftOutcome o;
    o.continuedFrom = hostile;
    o.record = recordLine("x\x1b[2J.rec");
    const std::string text = summaryText(o);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_NE(text.find("continued from \\x1b]0;TITLE"), std::string::npos);
    EXPECT_NE(text.find("Record: x\\x1b[2J.rec (replay: quillory --replay $'x\\x1b[2J.rec')"),
              std::string::npos);
    std::string quoted;
    appendQuoted(quoted, "a\"b\\c\n");
    EXPECT_EQ(quoted, "\"a\\\"b\\\\c\\n\"");
}

TEST(Summary, TheSavedGameIsNamedOnlyWhenWritten) {
    TempDir dir;
    DiskFiles disk;
    LastReadFiles files(disk);
    EXPECT_FALSE(files.replaced("QT41.SAV"));
    EXPECT_TRUE(files.replace("QT41.SAV", "x"));
    EXPECT_FALSE(files.replace("no/such/QT41.SAV", "x"));
    EXPECT_TRUE(files.replaced("QT41.SAV"));
    EXPECT_FALSE(files.replaced("no/such/QT41.SAV"));
}

// The report page stands as a regular file of its own, never through a link, over a device
// or over the record; each refusal names the page and says why.
TEST(ShiftReport, WrittenOnlyAsAFileOfItsOwn) {
    TempDir dir;
    std::ofstream("a.rec") << "the record";
    std::ofstream("victim.txt") << "keep";
    fs::create_symlink("a.rec", "a.html");
    fs::create_symlink("victim.txt", "b.html");
    fs::create_hard_link("a.rec", "c.html");
    fs::create_directory("shifts");
    ::chmod("shifts", 0555);
    struct Case {
        const char* page;
        const char* line;
    };
    for (const Case& c :
         {Case{"a.html", "Report: not written (cannot write a.html: it is the record itself)"},
          Case{"a.rec", "Report: not written (cannot write a.rec: it is the record itself)"},
          Case{"c.html", "Report: not written (cannot write c.html: it is the record itself)"},
          Case{"b.html", "Report: not written (cannot write b.html: it is a symbolic link)"},
          Case{"/dev/null",
               "Report: not written (cannot write /dev/null: it is not a regular file)"},
          Case{"shifts/x.html", "Report: not written (cannot write shifts/x.html: the "
                                "directory shifts is write-protected)"},
          Case{"d.html", "Report: d.html"}})
        EXPECT_EQ(writeShiftReport(c.page, "<html>", "a.rec"), c.line) << c.page;
    EXPECT_EQ(readAll("a.rec"), "the record");
    EXPECT_EQ(readAll("victim.txt"), "keep");
    EXPECT_EQ(readAll("d.html"), "<html>");
}

TEST(ShiftReport, RecordsThatCannotBeOpenedSayWhy) {
    TempDir dir;
    fs::create_directory("folder.rec");
    fs::create_symlink("loop.rec", "loop.rec");
    Record record;
    std::string error;
    EXPECT_FALSE(loadRecord("folder.rec", record, error));
    EXPECT_EQ(error, "folder.rec: cannot open the record (it is a directory)");
    EXPECT_FALSE(loadRecord("loop.rec", record, error));
    EXPECT_EQ(error, "loop.rec: cannot open the record (Too many levels of symbolic links)");
}

// Standard output that takes nothing (a full disk) is a failure with a message.
TEST(ShiftReport, AReportThatStandardOutputDoesNotTakeFails) {
    const std::string record =
        (fs::path(__FILE__).parent_path().parent_path() / "replay" / "data" / "dispatched-1965.rec")
            .string();
    std::ofstream full("/dev/full");
    std::ostringstream err;
    EXPECT_EQ(reportRecord(record, std::string("-"), full, err), 1);
    EXPECT_EQ(err.str().rfind("quillory: the report could not be written to standard output", 0),
              0u)
        << err.str();
}

// The record of --record FILE: FILE stays as it was until the record's header is on disk,
// and a record of which nothing could be written leaves nothing behind.
TEST(RecordFiles, FileIsReplacedOnlyOnceTheHeaderIsWritten) {
    TempDir dir;
    std::ofstream("good.rec") << "an old record";
    {
        auto writer = openNamedRecord("good.rec");
        EXPECT_EQ(readAll("good.rec"), "an old record");
        // Given up before the game could start: nothing changes.
    }
    EXPECT_EQ(readAll("good.rec"), "an old record");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    auto writer = openNamedRecord("good.rec");
    writer->header(RecordHeader{});
    EXPECT_EQ(readAll("good.rec").rfind("quillory record 1\n", 0), 0u);
    writer->finish(0);
    EXPECT_EQ(writtenRecordLine(*writer, "quillory"),
              "Record: good.rec (replay: quillory --replay good.rec)");
}

// The disk fills up: a record cut short names the last whole minute in it; one of which not
// even the header could be written is not left behind (FILE keeps what it held).
TEST(RecordFiles, AFullDiskLeavesAPartialRecordOrNone) {
    TempDir dir;
    std::ofstream("good.rec") << "an old record";
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const auto limited = [&saved](rlim_t bytes, const std::function<void()>& run) {
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        run();
        ::setrlimit(RLIMIT_FSIZE, &saved);
    };
    std::unique_ptr<RecordWriter> cut;
    limited(200, [&cut] {
        cut = openShiftRecord(0);
        cut->header(RecordHeader{});
        for (int minute = 1; minute <= 40; ++minute) {
            cut->answer(minute * 100, "w 0");
            cut->minute(minute * 100 + 1, "m " + std::to_string(minute) + " 0000abcd", minute);
        }
        cut->finish(5000);
    });
    std::unique_ptr<RecordWriter> none;
    limited(10, [&none] {
        none = openNamedRecord("good.rec");
        none->header(RecordHeader{});
        none->finish(0);
    });
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(cut->cutShort());
    const std::string partial = readAll(cut->name());
    const size_t lastMinute = partial.rfind(" m ");
    ASSERT_NE(lastMinute, std::string::npos);
    const int minute = std::stoi(partial.substr(lastMinute + 3));
    EXPECT_EQ(cut->lastMinute(), minute);
    EXPECT_EQ(writtenRecordLine(*cut, "quillory"), "Record: " + cut->name() + ", cut short at " +
                                                       clockText(minute) + " (File too large)");

    EXPECT_FALSE(none->cutShort());
    EXPECT_EQ(writtenRecordLine(*none, "quillory"),
              "Record: not written (writing good.rec failed: File too large)");
    EXPECT_EQ(readAll("good.rec"), "an old record");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);  // shifts/
}

}  // namespace
}  // namespace quillory
