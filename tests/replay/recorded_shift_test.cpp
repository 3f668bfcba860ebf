// A record kept with the sources: a whole dispatched shift recorded by an earlier build.
// Every build, with every compiler, must play it to the same end: the same railway at every
// minute (the record's hashes) and the same summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/session.h"

namespace quillory {
namespace {

TEST(RecordedShift, AKeptRecordReplaysToTheSameSummary) {
    const std::string name =
        (std::filesystem::path(__FILE__).parent_path() / "data" / "dispatched-1965.rec").string();
    std::ostringstream out, err;
    ASSERT_EQ(checkRecord(name, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "Shift 1965, 0000 to 1200\n"
                         "Your rating is appalling! You're fired! Score is 0%\n"
                         "Points lost: 810\n"
                         "Record: " +
                             name + " (checked)\n");
}

}  // namespace
}  // namespace quillory
