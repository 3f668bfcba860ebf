// The shift report's page: its heading, then the sections in their order.
#include "report/shift_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "report/escape.h"
#include "report/line_plan.h"
#include "report/page_sections.h"
#include "report/run_facts.h"

namespace quillory {

namespace {

using namespace report_text;
using namespace report_page;

// How a shift began: "A new shift · seed 7 · played ..." or "Continued from ...".
void writeSubtitle(std::string& out, const ShiftHistory& h, const ReportHeading& heading) {
    out += "<p class=\"sub\">";
    if (!heading.continuedFrom.empty()) {
        out += "Continued from ";
        appendHtml(out, heading.continuedFrom);
        out += " at ";
        out += minuteText(h.startMinute());
        out += " \u00b7 ";
    } else {
        out += "A new shift \u00b7 ";
    }
    out += "seed ";
    out += std::to_string(heading.seed);
    if (!heading.playedAt.empty()) {
        out += " \u00b7 played ";
        appendHtml(out, heading.playedAt);
    }
    out += "</p>";
}

// The outcome, the points and the trains at the end, in a row of facts.
void writeFacts(std::string& out, const ShiftHistory& h, const ReportHeading& heading,
                const std::vector<RunFacts>& facts) {
    const PointTotals totals = pointTotals(h);
    int onLine = 0;
    int outside = 0;
    for (size_t r = 0; r < facts.size(); ++r) {
        if (h.runs()[r].left) continue;
        (facts[r].outsideAtEnd ? outside : onLine) += 1;
    }
    out += "<div class=\"facts\"><div><b>Outcome</b><span>";
    appendHtml(out, heading.outcome);
    out += "</span></div><div><b>Points</b><span>";
    appendHtml(out, heading.points);
    out += "</span> <span class=\"dim\">(";
    appendInt(out, totals.lost);
    out += " lost and ";
    appendInt(out, totals.gained);
    out += " gained in ";
    appendInt(out, static_cast<long long>(h.scoreChanges().size()));
    out += " changes)</span></div>";
    if (!heading.dispatcher.empty()) {
        const std::string_view prefix = "Dispatcher: ";
        std::string_view who = heading.dispatcher;
        if (who.substr(0, prefix.size()) == prefix) who.remove_prefix(prefix.size());
        out += "<div><b>Dispatcher</b><span>";
        appendHtml(out, who);
        out += "</span></div>";
    }
    out += "<div><b>Trains</b><span>";
    appendInt(out, static_cast<long long>(h.runs().size()));
    out += " runs; at the end ";
    appendInt(out, onLine);
    out += " on the line, ";
    appendInt(out, outside);
    out += " waiting outside</span></div></div>";
}

void writeHead(std::string& out, const std::string& title) {
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>";
    appendHtml(out, title);
    out += "</title><style>";
    out += pageStyle();
    out += "</style></head>";
}

}  // namespace

std::string renderShiftReport(const ShiftHistory& history, const ReportHeading& heading) {
    const LinePlan& plan = linePlan();
    const std::vector<RunFacts> facts = factsOf(plan, history);

    std::string out;
    // Room for the whole page: per run-minute a point of its line and its block in the
    // data, per run its group, its row and its fields.
    size_t minutes = 0;
    for (const TrainRun& run : history.runs())
        minutes += run.minutes.size();
    out.reserve(64 * 1024 + history.runs().size() * 2000 + minutes * 12);
    // A shift run to its end shows the clock a minute past it; the shift ends at its end.
    const int lastMinute = std::min<int>(history.endMinute(), history.shiftEnd());
    std::string title = "Shift " + std::to_string(heading.seed) + ", " +
                        minuteText(history.startMinute()) + " to " + minuteText(lastMinute);
    writeHead(out, title);
    out += "<body><header><h1>";
    appendHtml(out, title);
    out += "</h1>";
    writeSubtitle(out, history, heading);
    writeFacts(out, history, heading, facts);
    out += "</header>";

    out += "<section class=\"graphs\"><h2>Train graph</h2>";
    writeGraph(out, history, plan, facts, heading.coach);
    writeLegend(out);
    out += "</section><div class=\"cols\"><section><h2>Score through the shift</h2>";
    writeScoreChart(out, history);
    out += "</section></div>";
    if (!heading.coach.empty()) writeCoach(out, history, plan, heading.coach);
    out += "<section><h2>Trains</h2>";
    writeRunsTable(out, history, plan, facts);
    out += "</section><section><h2>Score changes</h2>";
    writeChanges(out, history);
    out += "</section>\n<script type=\"application/json\" id=\"shift-data\">";
    writeJson(out, history, heading, plan, facts);
    out += "</script>\n</body></html>\n";
    return out;
}

}  // namespace quillory
