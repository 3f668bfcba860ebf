// Where the points went: the coach replays a record to a minute and lets the autopilot play
// on. A shift nobody dispatched for its first two hours (then the autopilot did) collapses
// early; the autopilot's own clean shift gives nothing to say.
#include <gtest/gtest.h>

#include <string>

#include "app/coach.h"
#include "report/coach_shift.h"
#include "report/json_reader.h"
#include "report/shift_report.h"

namespace quillory {
namespace {

constexpr uint64_t seed = 1965;
constexpr int handedOverAt = 120;  // 0200

const testing::RecordedShift& collapsed() {
    static const testing::RecordedShift* shift = [] {
        auto* s = new testing::RecordedShift;
        testing::recordShift(seed, handedOverAt, *s);
        return s;
    }();
    return *shift;
}

// The points a run of the history lost, found by its train and its first minute.
int lostBy(const ShiftHistory& history, const TrainRun& like) {
    for (const TrainRun& run : history.runs())
        if (run.train == like.train && run.first == like.first) return run.pointsLost;
    return -1;
}

TEST(Coach, NamesTheMinutesAndMovesThatSaveACollapsedShift) {
    const testing::RecordedShift& shift = collapsed();
    const std::vector<CoachNote> notes = coachShift(shift.record, shift.history);
    ASSERT_FALSE(notes.empty());
    EXPECT_LE(notes.size(), 5u);
    for (size_t i = 0; i < notes.size(); ++i) {
        const CoachNote& n = notes[i];
        SCOPED_TRACE(i);
        const TrainRun& run = shift.history.runs().at(static_cast<size_t>(n.run));
        EXPECT_EQ(n.points, run.pointsLost);
        EXPECT_GT(n.points, 5);
        if (i > 0) {
            EXPECT_LE(n.points, notes[i - 1].points);  // the largest first
        }
        if (!n.found) continue;
        EXPECT_GE(n.minute, run.first);
        EXPECT_GE(2 * n.saves, n.points);
        EXPECT_LE(n.saves, n.points);
    }
    // The worst loss was made while nobody dispatched, and the autopilot moves a train from
    // there.
    const CoachNote& worst = notes.front();
    ASSERT_TRUE(worst.found);
    EXPECT_LT(worst.minute, handedOverAt);
    EXPECT_NE(worst.moveTrain, 0);
    EXPECT_FALSE(worst.moveFrom.empty());
    EXPECT_FALSE(worst.moveTo.empty());
    EXPECT_GE(worst.moveMinute, worst.minute);

    // The same record, the same coaching.
    EXPECT_EQ(coachShift(shift.record, shift.history), notes);

    // The page says it in words, in its data and on the graph.
    ReportHeading heading;
    heading.seed = seed;
    heading.coach = notes;
    const std::string page = renderShiftReport(shift.history, heading);
    EXPECT_NE(page.find("<h2>Where the points went</h2>"), std::string::npos);
    const TrainRun& run = shift.history.runs()[static_cast<size_t>(worst.run)];
    const std::string sentence = "At " + minuteText(worst.minute) + " " + run.symbol + " ";
    EXPECT_NE(page.find("<li class=\"rs"), std::string::npos);
    EXPECT_NE(page.find(sentence), std::string::npos) << sentence;
    EXPECT_NE(page.find(" then saves about " + std::to_string(worst.saves) + " of its " +
                        std::to_string(worst.points) + " points"),
              std::string::npos);
    EXPECT_NE(page.find("<g class=\"coached\"><circle class=\"mc\""), std::string::npos);
    const auto data = testing::shiftData(page);
    ASSERT_TRUE(data.has_value());
    const auto json = testing::JsonReader(*data).read();
    ASSERT_TRUE(json.has_value());
    const testing::Json& coach = (*json)["coach"];
    ASSERT_EQ(coach.kind, testing::Json::Array);
    ASSERT_EQ(coach.size(), notes.size());
    EXPECT_EQ(coach[0]["train"].number, run.train);
    EXPECT_EQ(coach[0]["points"].number, worst.points);
    EXPECT_EQ(coach[0]["minute"].number, worst.minute);
    EXPECT_EQ(coach[0]["time"].text, minuteText(worst.minute));
    EXPECT_EQ(coach[0]["saves"].number, worst.saves);
    EXPECT_EQ(coach[0]["did"].kind, testing::Json::String);
    EXPECT_EQ(coach[0]["would"].text.rfind("moving ", 0) == 0 ||
                  coach[0]["would"].text.rfind("waiting", 0) == 0,
              true)
        << coach[0]["would"].text;
}

// Played again without the coach: nobody at the keyboard until the coach's minute, then the
// autopilot, straight through the game, with no record in between. The train loses what the
// coach says it loses from there, and at most half of what it lost in the record.
TEST(Coach, TheAutopilotFromThatMinuteReallyLosesFewerPoints) {
    const testing::RecordedShift& shift = collapsed();
    const std::vector<CoachNote> notes = coachShift(shift.record, shift.history);
    ASSERT_FALSE(notes.empty());
    const CoachNote& worst = notes.front();
    ASSERT_TRUE(worst.found);
    ASSERT_LT(worst.minute, handedOverAt);
    testing::RecordedShift again;
    testing::recordShift(seed, worst.minute, again);
    const TrainRun& run = shift.history.runs()[static_cast<size_t>(worst.run)];
    const int lost = lostBy(again.history, run);
    EXPECT_EQ(lost, worst.points - worst.saves);
    EXPECT_LE(2 * lost, run.pointsLost);

    // And a trial that never hands over loses what the record lost.
    const CoachTrial asRecorded = playFromMinute(shift.record, shift.history, worst.run, 100000);
    EXPECT_FALSE(asRecorded.reached);
    EXPECT_TRUE(asRecorded.complete);
    EXPECT_EQ(asRecorded.lost, run.pointsLost);
}

TEST(Coach, AShiftWithNoLossOverFiveHasNoSection) {
    testing::RecordedShift clean;
    testing::recordShift(seed, 0, clean);  // the autopilot all along
    for (const TrainRun& run : clean.history.runs())
        ASSERT_LE(run.pointsLost, 5) << run.symbol;
    EXPECT_TRUE(coachShift(clean.record, clean.history).empty());
    ReportHeading heading;
    const std::string page = renderShiftReport(clean.history, heading);
    EXPECT_EQ(page.find("Where the points went"), std::string::npos);
    EXPECT_EQ(page.find("<g class=\"coached\">"), std::string::npos);
    const auto json = testing::JsonReader(*testing::shiftData(page)).read();
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["coach"].size(), 0u);
}

}  // namespace
}  // namespace quillory
