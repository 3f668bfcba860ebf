// The train graph's shape on a small fixture, and a page that carries hostile text safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "history/line_fixture.h"
#include "history/shift_history.h"
#include "model/place_codes.h"
#include "report/json_reader.h"
#include "report/shift_report.h"

namespace quillory {
namespace {

using testing::Json;
using testing::LineFixture;

struct Point {
    double x;
    double y;
};

// The attribute `name` of every element that starts with `open` in `svg`.
std::vector<std::string> attributes(const std::string& svg, const std::string& open,
                                    const std::string& name) {
    std::vector<std::string> found;
    for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const size_t end = svg.find('>', at);
        const size_t a = svg.find(" " + name + "=\"", at);
        if (a == std::string::npos || a > end) continue;
        const size_t from = a + name.size() + 3;
        found.push_back(svg.substr(from, svg.find('"', from) - from));
    }
    return found;
}

std::vector<Point> points(const std::string& text) {
    std::vector<Point> pts;
    const char* p = text.c_str();
    char* end = nullptr;
    for (;;) {
        while (*p != 0 && *p != '-' && (*p < '0' || *p > '9'))
            ++p;
        if (*p == 0) break;
        const double x = std::strtod(p, &end);
        p = end + 1;  // the comma
        const double y = std::strtod(p, &end);
        p = end;
        pts.push_back({x, y});
    }
    return pts;
}

// The page's own time axis: where the minute labels "0010" and "0020" stand (or two others).
struct Axis {
    double x10 = 0;
    double perMinute = 0;
    double at = 10;  // the minute at x10
    double minute(double x) const { return at + (x - x10) / perMinute; }
};

Axis axisOf(const std::string& svg, const std::string& first = "0010",
            const std::string& second = "0020") {
    auto xOf = [&](const std::string& label) {
        const size_t at = svg.find(">" + label + "</text>");
        const size_t open = svg.rfind("<text", at);
        const size_t a = svg.find(" x=\"", open) + 4;
        return std::strtod(svg.c_str() + a, nullptr);
    };
    const double x10 = xOf(first);
    const double apart = std::stoi(second.substr(0, 2)) * 60 + std::stoi(second.substr(2)) -
                         (std::stoi(first.substr(0, 2)) * 60 + std::stoi(first.substr(2)));
    return {x10, (xOf(second) - x10) / apart,
            std::stoi(first.substr(0, 2)) * 60.0 + std::stoi(first.substr(2))};
}

std::string runGroup(const std::string& page, int run) {
    const size_t at = page.find("id=\"run-" + std::to_string(run) + "\"");
    return page.substr(at, page.find("</g>", at) - at);
}

// One eastbound manifest: called to its entry track, held outside twice while the yard
// track is taken, in, drawing up and standing, waiting for orders beyond its allowance,
// running to Magunden, working there, and gone.
struct Fixture {
    LineFixture line;
    ShiftHistory history;

    Fixture() {
        Train& t = line.train(3, "X 905");
        auto at = [&](int m, int block, BlockState s, int timer, int allowance = 3) {
            line.minute(m);
            t.allowance = static_cast<int16_t>(allowance);
            t.lateness = static_cast<int16_t>(m >= 2 ? std::min(m, 3) - 1 : 0);
            line.put(3, block, s, timer);
            if (block == blk::TER1) line.put(9, blk::BSP_ARR, BlockState::Standing, 0);
            if (m == 0)
                history.start(line.state());
            else
                history.endOfMinute(line.state());
        };
        at(0, blk::TER1, BlockState::Destination, 3);
        at(1, blk::TER1, BlockState::Destination, 1);
        at(2, blk::TER1, BlockState::Destination, 1);  // held
        at(3, blk::TER1, BlockState::Destination, 1);  // held
        at(4, blk::BSP_ARR, BlockState::Standing, 2);
        at(5, blk::BSP_ARR, BlockState::Standing, 1);
        at(6, blk::BSP_ARR, BlockState::Standing, 0, 2);
        at(7, blk::BSP_ARR, BlockState::Standing, 0, 1);
        at(8, blk::BSP_ARR, BlockState::Standing, 0, 0);
        at(9, blk::BSP_ARR, BlockState::Standing, 0, -1);
        at(10, blk::BSP_ARR, BlockState::Standing, 0, -2);
        history.scoreChange(10, -2, "delaying train X 905 en route", 3);
        at(11, blk::BSP_ARR, BlockState::Passing, 1, -2);
        at(12, blk::KJ2, BlockState::Passing, 3, -2);
        at(13, blk::KJ2, BlockState::Passing, 2, -2);
        at(14, blk::KJ2, BlockState::Passing, 1, -2);
        at(15, 12, BlockState::Passing, 3, -2);
        at(16, 12, BlockState::Passing, 2, -2);
        at(17, 12, BlockState::Passing, 1, -2);
        at(18, blk::MA2, BlockState::Standing, 2, -2);
        at(19, blk::MA2, BlockState::Standing, 1, -2);
        at(20, blk::MA2, BlockState::Standing, 5, -2);
        at(21, blk::MA2, BlockState::Standing, 4, -2);
        line.minute(22);
        history.endOfMinute(line.state());
        for (int m = 23; m <= 30; ++m) {
            line.minute(m);
            history.endOfMinute(line.state());
        }
        history.finish(line.state(), ShiftEnd::RunToEnd);
    }
};

TEST(TrainGraph, FlatWhileStandingSlopedWhileRunningMissingWhileOff) {
    Fixture f;
    const std::string page = renderShiftReport(f.history, {});
    const Axis axis = axisOf(page);
    const std::string g = runGroup(page, 0);

    // One line: from the minute it came in to the last it was seen, nothing before or after.
    const auto lines = attributes(g, "<polyline", "points");
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<Point> pts = points(lines[0]);
    ASSERT_GE(pts.size(), 4u);
    EXPECT_NEAR(axis.minute(pts.front().x), 4, 0.05);
    EXPECT_NEAR(axis.minute(pts.back().x), 21, 0.05);

    // Flat in the yard to the minute it starts, down the page (east) while it runs, flat at
    // Magunden.
    EXPECT_NEAR(axis.minute(pts[1].x), 11, 0.05);
    EXPECT_EQ(pts[0].y, pts[1].y);
    for (size_t i = 2; i + 1 < pts.size(); ++i)
        EXPECT_GT(pts[i].y, pts[i - 1].y) << i;
    const Point& arrived = pts[pts.size() - 2];
    EXPECT_NEAR(axis.minute(arrived.x), 18, 0.05);
    EXPECT_EQ(arrived.y, pts.back().y);
    EXPECT_GT(arrived.y, pts[1].y);

    // The minutes waiting for orders, heavier, and beyond the allowance heavier still.
    const auto wait = attributes(g, "<path class=\"w\"", "d");
    const auto lost = attributes(g, "<path class=\"l\"", "d");
    ASSERT_EQ(wait.size(), 1u);
    ASSERT_EQ(lost.size(), 1u);
    const auto w = points(wait[0]);
    const auto l = points(lost[0]);
    EXPECT_NEAR(axis.minute(w.front().x), 6, 0.05);
    EXPECT_NEAR(axis.minute(w.back().x), 8, 0.05);
    EXPECT_NEAR(axis.minute(l.front().x), 8, 0.05);
    EXPECT_NEAR(axis.minute(l.back().x), 10, 0.05);
    EXPECT_EQ(w.front().y, pts[0].y);
    EXPECT_EQ(l.back().y, pts[0].y);

    // Held outside from 0001 to 0003: a bar at the edge, above the yard's row.
    const auto heldX = attributes(g, "<rect class=\"h\"", "x");
    const auto heldW = attributes(g, "<rect class=\"h\"", "width");
    const auto heldY = attributes(g, "<rect class=\"h\"", "y");
    ASSERT_EQ(heldX.size(), 1u);
    EXPECT_NEAR(axis.minute(std::stod(heldX[0])), 1, 0.05);
    EXPECT_NEAR(std::stod(heldW[0]) / axis.perMinute, 2, 0.05);
    EXPECT_LT(std::stod(heldY[0]), pts[0].y);

    // The symbol where the line begins, and the charge where it was made.
    EXPECT_NE(g.find(">X 905</text>"), std::string::npos);
    const size_t graph = page.find("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"graph\"");
    const auto marks = attributes(page.substr(graph, page.find("</svg>", graph) - graph),
                                  "<path class=\"ml\"", "d");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(axis.minute(points(marks[0]).front().x), 10, 0.05);
}

TEST(TrainGraph, ATrainLeavingMojaveForABranchIsDrawnFromMojaveOnThatBand) {
    LineFixture line;
    line.train(4, "2-808");
    ShiftHistory h;
    line.minute(0);
    line.put(4, blk::MJ1, BlockState::Standing, 0);
    h.start(line.state());
    for (int m = 1; m <= 12; ++m) {
        line.minute(m);
        line.put(4, 121, BlockState::Passing, 12 - m);
        h.endOfMinute(line.state());
    }
    for (int m = 13; m <= 20; ++m) {
        line.minute(m);
        line.put(4, blk::AN1, BlockState::Standing, 0);
        h.endOfMinute(line.state());
    }
    const std::string page = renderShiftReport(h, {});
    const Axis axis = axisOf(page);
    const auto lines = attributes(runGroup(page, 0), "<polyline", "points");
    // A dot at Mojave on the main band, and the line on the Los Angeles band from Mojave's
    // line there at 0000.
    ASSERT_EQ(lines.size(), 1u);
    const auto pts = points(lines[0]);
    EXPECT_NEAR(axis.minute(pts.front().x), 0, 0.05);
    // Mojave's name stands on its line: on the main band, the Barstow band, then this one.
    size_t label = 0;
    for (int k = 0; k < 3; ++k)
        label = page.find(">Mojave</text>", label + 1);
    const size_t open = page.rfind("<text", label);
    const double labelY = std::strtod(page.c_str() + page.find(" y=\"", open) + 4, nullptr);
    EXPECT_NEAR(pts.front().y, labelY - 3.5, 0.05);
    EXPECT_GT(pts.back().y, pts.front().y);
    EXPECT_NE(runGroup(page, 0).find("<circle"), std::string::npos);
}

// The text of every cell of the table of runs, row by row.
std::vector<std::vector<std::string>> runRows(const std::string& page) {
    const size_t from = page.find("<table class=\"runs\">");
    const std::string table = page.substr(from, page.find("</table>", from) - from);
    std::vector<std::vector<std::string>> rows;
    for (size_t at = table.find("<tr class="); at != std::string::npos;
         at = table.find("<tr class=", at + 1)) {
        std::vector<std::string> row;
        const size_t end = table.find("</tr>", at);
        for (size_t c = table.find("<td", at); c < end; c = table.find("<td", c + 1)) {
            const size_t text = table.find('>', c) + 1;
            row.push_back(table.substr(text, table.find("</td>", text) - text));
        }
        rows.push_back(row);
    }
    return rows;
}

// A shift run to its end: 2-808 stands on Kern Jct's second track all shift, X1241 runs on
// the main line beyond Caliente and 1-57 leaves Bakersfield SP's departure track; the
// rating's charges come on the tick after 1200.
struct EndOfShift {
    LineFixture line;
    ShiftHistory history;

    EndOfShift() {
        line.train(4, "2-808");
        line.train(5, "X1241");
        line.train(6, "1-57", TrainClass::Passenger);
        for (int m = 0; m <= 721; ++m) {
            line.minute(m);
            line.put(4, blk::KJ2, BlockState::Standing, 0);
            if (m >= 700) line.put(5, 43, BlockState::Passing, 5);
            if (m < 30) line.put(6, blk::BSP_DEP, BlockState::Passing, 1);
            if (m == 0)
                history.start(line.state());
            else
                history.endOfMinute(line.state());
            if (m == 300)
                history.scoreChange(m, 3, "excellent timekeeping of passenger service 1-57 ", 6);
        }
        history.finish(line.state(), ShiftEnd::RunToEnd);
        history.scoreChange(721, -4, "delaying train 2-808 en route", 4);
    }
};

TEST(ReportPage, TheTableNamesPlacesAsTheDiagramsDoAndSaysHowItIsSorted) {
    EndOfShift f;
    const std::string page = renderShiftReport(f.history, {});
    const auto rows = runRows(page);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][5], "on the line, Kern Jct KJ2");
    EXPECT_EQ(rows[0][6], "still on the line, Kern Jct KJ2");
    EXPECT_EQ(rows[1][5], "on the line, Bakersfield SP");
    EXPECT_EQ(rows[1][6], "0030 Bakersfield SP");
    EXPECT_EQ(rows[2][5], "1140 between Caliente and Allard");
    for (const auto& row : rows)
        for (const std::string& cell : row)
            EXPECT_EQ(cell.find("main line"), std::string::npos) << cell;
    EXPECT_NE(page.find("In the order the trains appeared"), std::string::npos);
}

TEST(ReportPage, ChargesAtTheEndAreStampedWithTheShiftsLastMinuteAndReasonsTrimmed) {
    EndOfShift f;
    const std::string page = renderShiftReport(f.history, {});
    EXPECT_EQ(page.find("1201"), page.find("\"toTime\":\"1201\"") + 10);  // the clock, only
    EXPECT_NE(page.find("<td>1200</td><td class=\"n neg\">-4</td>"), std::string::npos);
    const auto json = testing::JsonReader(testing::shiftData(page).value_or("")).read();
    ASSERT_TRUE(json.has_value());
    const Json& changes = (*json)["scoreChanges"];
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["reason"].text, "excellent timekeeping of passenger service 1-57");
    EXPECT_EQ(changes[1]["reason"].text, "delaying train 2-808 en route");
    EXPECT_EQ(changes[1]["time"].text, "1200");
    EXPECT_EQ(changes[1]["minute"].number, 720);
}

TEST(TrainGraph, SymbolsRepeatAlongTheLineInsideThePlotAndEveryHourIsTimed) {
    EndOfShift f;
    const std::string page = renderShiftReport(f.history, {});
    const std::string g = runGroup(page, 0);
    const auto xs = attributes(g, "<text", "x");
    // Twelve hours on one line: the symbol again and again, not only where it begins.
    const Axis axis = axisOf(page, "0100", "0200");
    ASSERT_GE(xs.size(), 6u);
    EXPECT_LT(axis.minute(std::stod(xs.front())), 10);
    EXPECT_GT(axis.minute(std::stod(xs.back())), 600);
    // X1241 comes on at 1140, near the right edge: its symbol stands inside the plot.
    for (int run = 0; run < 3; ++run)
        for (const std::string& x : attributes(runGroup(page, run), "<text", "x"))
            EXPECT_LE(axis.minute(std::stod(x)) + 5 * 6.6 / axis.perMinute, 721.05) << run;
    // Every band has every hour over it, the first too: no title covers them.
    for (const char* hour : {">0000</text>", ">0100</text>", ">1200</text>"}) {
        size_t n = 0;
        for (size_t at = page.find(hour); at != std::string::npos; at = page.find(hour, at + 1))
            ++n;
        EXPECT_GE(n, 5u) << hour;  // four bands and the foot of the graph (and the chart)
    }
}

TEST(ReportPage, EverythingWrittenIntoThePageIsEscaped) {
    LineFixture line;
    const std::string hostile = "</script><script>alert(1)</script><!--&amp;\"'";
    line.train(3, "<i>&'");
    line.state().terminals[1].name = hostile;
    line.state().terminals[3].name = "Bad \xff\xfe bytes\x01";
    ShiftHistory h;
    line.minute(0);
    line.put(3, blk::KJ2, BlockState::Standing, 0);
    h.start(line.state());
    h.scoreChange(0, -1, hostile, 3);
    const std::string nul("a NUL\0</script>", 15);
    h.scoreChange(0, -1, nul, 3);
    h.finish(line.state(), ShiftEnd::Quit);
    ReportHeading heading{7, hostile, hostile, hostile, "Points lost: 1", hostile, {}};
    const std::string page = renderShiftReport(h, heading);

    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<script"), 1u);
    EXPECT_EQ(count("</script"), 1u);
    EXPECT_EQ(count("<!--"), 0u);
    EXPECT_EQ(count("<i>"), 0u);
    EXPECT_EQ(count("\xff"), 0u);
    EXPECT_EQ(count("\x01"), 0u);
    // Every character reference is one of the five an XML reader knows.
    for (size_t at = page.find('&'); at != std::string::npos; at = page.find('&', at + 1)) {
        const std::string next = page.substr(at, 6);
        EXPECT_TRUE(next.rfind("&amp;", 0) == 0 || next.rfind("&lt;", 0) == 0 ||
                    next.rfind("&gt;", 0) == 0 || next.rfind("&quot;", 0) == 0 ||
                    next.rfind("&#39;", 0) == 0)
            << next;
    }

    // The data reads back as it was given, broken bytes replaced.
    const auto data = testing::shiftData(page);
    ASSERT_TRUE(data.has_value());
    const auto json = testing::JsonReader(*data).read();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["shift"]["continuedFrom"].text, hostile);
    EXPECT_EQ((*json)["outcome"]["text"].text, hostile);
    EXPECT_EQ((*json)["scoreChanges"][0]["reason"].text, hostile);
    EXPECT_EQ((*json)["scoreChanges"][1]["reason"].text, nul);
    EXPECT_EQ((*json)["runs"][0]["symbol"].text, "<i>&'");
    EXPECT_EQ((*json)["runs"][0]["from"].text, hostile);
    EXPECT_EQ((*json)["runs"][0]["to"].text, "Bad \xef\xbf\xbd\xef\xbf\xbd bytes\x01");
    EXPECT_EQ((*json)["outcome"]["ended"].text, "quit");
}

TEST(ReportPage, AShiftWithNothingOnTheLineStillMakesAPage) {
    LineFixture line;
    ShiftHistory h;
    line.minute(345);
    h.start(line.state());
    h.finish(line.state(), ShiftEnd::Quit);
    const ShiftHistory never;  // not even started
    for (const ShiftHistory* history : {static_cast<const ShiftHistory*>(&h), &never}) {
        const std::string page = renderShiftReport(*history, {});
        const auto json = testing::JsonReader(testing::shiftData(page).value_or("")).read();
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ((*json)["runs"].size(), 0u);
        EXPECT_NE(page.find("No points were lost or gained."), std::string::npos);
    }
}

TEST(ReportPage, JsonReaderRefusesWhatIsNotJson) {
    for (const char* bad : {"{\"a\":1,}", "[1 2]", "{\"a\":1,\"a\":2}", "\"\x01\"", "01", "{"})
        EXPECT_FALSE(testing::JsonReader(bad).read().has_value()) << bad;
    EXPECT_TRUE(testing::JsonReader("{\"a\":[1,-2.5e3,\"\\u003c\\/\"],\"b\":null}").read());
}

}  // namespace
}  // namespace quillory
