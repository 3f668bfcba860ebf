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
                const std::vector<RunFacts>& facts);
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

// The history the page was drawn from, as JSON safe inside a script element.
void writeJson(std::string& out, const ShiftHistory& h, const ReportHeading& heading,
               const LinePlan& plan, const std::vector<RunFacts>& facts);

}  // namespace quillory::report_page
