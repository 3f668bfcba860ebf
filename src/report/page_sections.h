#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "history/shift_history.h"
#include "report/line_plan.h"
#include "report/run_facts.h"
#include "report/shift_report.h"

// The sections of the shift report, each appended to the page as it is written.
namespace quillory::report_page {

// The page's style sheet: on screen and on A4 landscape.
std::string_view pageStyle();

// The train graph (SVG) and its legend.
void writeGraph(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                const std::vector<RunFacts>& facts, const std::vector<CoachNote>& coach = {});
void writeLegend(std::string& out);

// One run on the train graph: its line, its heavier minutes, its bars and its symbols.
struct Layout;
struct LabelSpace;
void writeRun(std::string& out, const LinePlan& plan, const Layout& l, const TrainRun& run,
              const RunFacts& f, int runIndex, LabelSpace& labelSpace);

// The score through the shift (SVG).
void writeScoreChart(std::string& out, const ShiftHistory& h);

// The table of runs and the list of score changes.
void writeRunsTable(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                    const std::vector<RunFacts>& facts);
void writeChanges(std::string& out, const ShiftHistory& h);

// "Where the points went": the coach's notes in words, and their section.
const TrainRun* coachedRun(const ShiftHistory& h, const CoachNote& note);
// What the train was doing at the note's minute: "stood at CB1 waiting for orders".
std::string coachDid(const ShiftHistory& h, const LinePlan& plan, const CoachNote& note);
// What the autopilot did from there: "moving it to TE1", "waiting until 0615 and moving
// 2-807 from MJ1 to CA2", "waiting".
std::string coachWould(const ShiftHistory& h, const CoachNote& note);
// "At 0612 X4827 stood at CB1 waiting for orders; moving it to TE1 then saves about 30 of
// its 34 points".
std::string coachSentence(const ShiftHistory& h, const LinePlan& plan, const CoachNote& note);
void writeCoach(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                const std::vector<CoachNote>& coach);

// The history the page was drawn from, as JSON safe inside a script element.
void writeJson(std::string& out, const ShiftHistory& h, const ReportHeading& heading,
               const LinePlan& plan, const std::vector<RunFacts>& facts);

}  // namespace quillory::report_page
