#include "app/session.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/game.h"
#include "platform/headless_platform.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

TEST(Summary, TheLinesScriptsRead) {
    ShiftOutcome o;
    o.seed = 1965;
    o.from = 0;
    o.to = 720;
    o.result = "Your rating is fair. Score is 58%";
    o.points = "Points lost: 12";
    o.record = recordLine("shifts/2026-12-25-0142.rec");
    EXPECT_EQ(summaryText(o), "Shift 1965, 0000 to 1200\n"
                              "Your rating is fair. Score is 58%\n"
                              "Points lost: 12\n"
                              "Record: shifts/2026-12-25-0142.rec (replay: quillory --replay "
                              "shifts/2026-12-25-0142.rec)\n");
    o.from = 192;
    o.continuedFrom = "QT41.SAV";
    EXPECT_EQ(summaryText(o).substr(0, summaryText(o).find('\n')),
              "Shift 1965, 0312 to 1200, continued from QT41.SAV");
    // Said plainly after the lines scripts read (and before who dispatched).
    EXPECT_EQ(summaryText(o).substr(summaryText(o).rfind('\n', summaryText(o).size() - 2) + 1),
              "Continued from the saved game QT41.SAV: the score is only as good as that saved "
              "game\n");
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
}

}  // namespace
}  // namespace quillory
