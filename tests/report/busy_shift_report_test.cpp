// The report of a whole busy shift: played headless with the scripted dispatcher, the
// history fed after every minute, the page written where the browser check finds it
// (report-samples/ in the test's working directory, the build directory).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "history/shift_history.h"
#include "model/blocks.h"
#include "platform/safe_file.h"
#include "report/busy_shift.h"
#include "report/json_reader.h"
#include "report/shift_report.h"

namespace quillory {
namespace {

using testing::Json;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(BusyShiftReport, NamesEveryRunAndEveryTrainLeftOnTheLine) {
    bench::DispatcherPlatform platform;
    testing::BusyShift shift;
    ShiftHistory history;
    constexpr uint64_t seed = 1965;
    testing::playBusyShift(platform, seed, &history, shift);
    const Railway& railway = shift.game->railway;
    ASSERT_GT(platform.movesTyped(), 100);

    const ReportHeading heading = testing::headingOf(shift, history, seed);
    const std::string page = renderShiftReport(history, heading);
    std::filesystem::create_directories("report-samples");
    ASSERT_TRUE(writeFileSafely("report-samples/busy-shift.html", page));
    EXPECT_LT(page.size(), 400u * 1024);

    const auto data = testing::shiftData(page);
    ASSERT_TRUE(data.has_value());
    const auto json = testing::JsonReader(*data).read();
    ASSERT_TRUE(json.has_value());
    const Json& runs = (*json)["runs"];
    ASSERT_EQ(runs.kind, Json::Array);
    EXPECT_GT(runs.size(), 30u);
    // One table row per run.
    const size_t tbody = page.find("<table class=\"runs\">");
    const size_t tend = page.find("</table>", tbody);
    EXPECT_EQ(count(page.substr(tbody, tend - tbody), "<tr class="), runs.size());

    // Every minute of every run is there, in the states the page names.
    for (size_t r = 0; r < runs.size(); ++r) {
        const Json& run = runs[r];
        EXPECT_EQ(run["blocks"].size(), run["states"].text.size()) << r;
        EXPECT_EQ(run["states"].text.find_first_not_of("RSWEH"), std::string::npos) << r;
    }

    // The trains the diagrams show at the end are the runs still on the line; those on the
    // entry tracks are the runs waiting outside.
    std::set<std::string> onLine;
    std::set<std::string> outside;
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.train == 0) continue;
        std::string symbol = railway.train(block.train).symbol;
        while (!symbol.empty() && symbol.back() == ' ')
            symbol.pop_back();
        if (isEntryTrack(b))
            outside.insert(symbol);
        else if (block.state == BlockState::Standing || block.state == BlockState::Passing)
            onLine.insert(symbol);
    }
    std::set<std::string> runsOnLine;
    std::set<std::string> runsOutside;
    for (const Json& run : runs.items) {
        if (run["end"].text == "on the line") runsOnLine.insert(run["symbol"].text);
        if (run["end"].text == "outside") runsOutside.insert(run["symbol"].text);
    }
    EXPECT_FALSE(onLine.empty());
    EXPECT_EQ(runsOnLine, onLine);
    EXPECT_EQ(runsOutside, outside);

    // Every score change of the shift is listed; a train's delay is charged to the run of
    // the train it names.
    const Json& changes = (*json)["scoreChanges"];
    ASSERT_GT(changes.size(), 0u);
    int sum = 0;
    for (const Json& c : changes.items)
        sum += static_cast<int>(c["points"].number);
    EXPECT_EQ(history.scoreAtStart() + sum, history.finalScore());
    EXPECT_EQ((*json)["outcome"]["scoreAtEnd"].number, history.finalScore());
    const std::string delaying = "delaying train ";
    const std::string enRoute = " en route";
    int delays = 0;
    for (const Json& c : changes.items) {
        const std::string& reason = c["reason"].text;
        EXPECT_NE(reason, "unexplained");
        if (reason.rfind(delaying, 0) != 0) continue;
        ++delays;
        ASSERT_GE(reason.size(), delaying.size() + enRoute.size()) << reason;
        std::string symbol =
            reason.substr(delaying.size(), reason.size() - delaying.size() - enRoute.size());
        while (!symbol.empty() && symbol.back() == ' ')
            symbol.pop_back();
        const double run = c["run"].number;
        ASSERT_GE(run, 0) << reason;
        ASSERT_LT(run, static_cast<double>(runs.size())) << reason;
        EXPECT_EQ(runs[static_cast<size_t>(run)]["symbol"].text, symbol) << reason;
    }
    EXPECT_GT(delays, 0);
}

}  // namespace
}  // namespace quillory
