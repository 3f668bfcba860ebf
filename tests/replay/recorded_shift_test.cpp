// A record kept with the sources: a whole dispatched shift recorded by an earlier build.
// Every build, with every compiler, must play it to the same end: the same railway at every
// minute (the record's hashes) and the same summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/session.h"
#include "platform/safe_file.h"
#include "support/temp_dir.h"

namespace quillory {
namespace {

using testing::TempDir;

std::string keptRecord() {
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "dispatched-1965.rec")
        .string();
}

void writeAll(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

TEST(RecordedShift, AKeptRecordReplaysToTheSameSummary) {
    const std::string name = keptRecord();
    std::ostringstream out, err;
    ASSERT_EQ(checkRecord(name, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "Shift 1965, 0000 to 1200\n"
                         "Your rating is appalling! You're fired! Score is 0%\n"
                         "Points lost: 810\n"
                         "Record: " +
                             name +
                             " (checked)\n"
                             "Dispatcher: a person\n");
}

// The same shift cut after 0600 (the program was killed, or the replay stopped) while its
// score is far below the scale: the check and the report say where the record ends.
TEST(RecordedShift, ACutRecordOfABadShiftIsChecked) {
    std::string text;
    ASSERT_EQ(readFileSafely(keptRecord(), largestRecord, text), ReadStatus::Ok);
    TempDir dir;
    for (const auto& [minute, ends] :
         {std::pair{"361", "0601"}, {"498", "0818"}, {"719", "1159"}}) {
        // "m 361 HASH", with the time of the line before it or its own.
        size_t at = text.find(std::string("\nm ") + minute + " ");
        if (at == std::string::npos) at = text.find(std::string(" m ") + minute + " ");
        ASSERT_NE(at, std::string::npos) << minute;
        writeAll("cut.rec", text.substr(0, text.find('\n', at) + 1));
        std::ostringstream out, err;
        ASSERT_EQ(checkRecord("cut.rec", out, err), 0) << err.str();
        EXPECT_NE(out.str().find(std::string("\nThe record ends at ") + ends + "\n"),
                  std::string::npos)
            << out.str();
        std::ostringstream page, perr;
        ASSERT_EQ(reportRecord("cut.rec", std::string("-"), page, perr), 0) << perr.str();
        EXPECT_NE(page.str().find(std::string("The record ends at ") + ends), std::string::npos);
        EXPECT_NE(page.str().find("<b>Dispatcher</b><span>a person</span>"), std::string::npos);
    }
}

}  // namespace
}  // namespace quillory
