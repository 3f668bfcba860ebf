#include "app/session.h"

#include <gtest/gtest.h>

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
}

TEST(Summary, FileNamesAreQuotedForTheShellWhenTheyNeedIt) {
    EXPECT_EQ(shellWord("shifts/2026-12-25-0142.rec"), "shifts/2026-12-25-0142.rec");
    EXPECT_EQ(shellWord("my shift.rec"), "'my shift.rec'");
    EXPECT_EQ(shellWord("it's.rec"), "'it'\\''s.rec'");
    EXPECT_EQ(shellWord("$(rm).rec"), "'$(rm).rec'");
}

}  // namespace
}  // namespace quillory
