// The table of runs and the list of score changes.
#include "report/escape.h"
#include "report/page_sections.h"
#include "report/place_names.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

void cell(std::string& out, std::string_view text, const char* cls = nullptr) {
    out += cls != nullptr ? std::string("<td class=\"") + cls + "\">" : std::string("<td>");
    appendHtml(out, text);
    out += "</td>";
}

std::string signedPoints(int points) {
    std::string text = points > 0 ? "+" : "";
    text += std::to_string(points);
    return text;
}

}  // namespace

void writeRunsTable(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                    const std::vector<RunFacts>& facts) {
    out += "<table class=\"runs\"><thead><tr><th>Symbol</th><th>Railroad</th><th>Class</th>"
           "<th>From</th><th>To</th><th>Entered</th><th>Left</th><th class=\"n\">Waiting "
           "for orders</th><th class=\"n\">Minutes lost</th><th class=\"n\">Points</th>"
           "</tr></thead><tbody>";
    (void)plan;
    const auto& runs = h.runs();
    for (size_t r = 0; r < runs.size(); ++r) {
        const TrainRun& run = runs[r];
        const RunFacts& f = facts[r];
        out += "<tr class=\"";
        out += run.isSF ? "rsf" : "rsp";
        out += "\">";
        cell(out, run.symbol, "sym");
        cell(out, run.isSF ? "SF" : "SP");
        cell(out, className(run.trainClass));
        cell(out, run.originName);
        cell(out, run.destinationName);
        const std::string enteredAt =
            f.entered >= 0 ? placeCode(h, run.minutes[static_cast<size_t>(f.entered)].block) : "";
        if (f.entered == 0 && run.first == h.startMinute()) {
            cell(out, "on the line, " + enteredAt, "dim");
        } else if (f.entered >= 0) {
            cell(out, minuteText(run.first + f.entered) + " " + enteredAt);
        } else {
            cell(out, "not yet: outside", "dim");
        }
        if (run.left) {
            cell(out, minuteText(run.leftAt) + " " + placeCode(h, run.minutes.back().block));
        } else if (f.outsideAtEnd) {
            cell(out, f.heldMinutes > 0 ? "held outside" : "waiting outside", "dim");
        } else {
            cell(out, "still on the line, " + placeCode(h, run.minutes.back().block), "dim");
        }
        std::string wait = std::to_string(f.waitMinutes);
        std::string lost = std::to_string(f.lostMinutes);
        if (f.heldMinutes > 0) lost += " (" + std::to_string(f.heldMinutes) + " held)";
        cell(out, wait, "n");
        cell(out, lost, "n");
        const int net = run.pointsGained - run.pointsLost;
        cell(out, run.pointsLost == 0 && run.pointsGained == 0 ? "" : signedPoints(net),
             net < 0 ? "n neg" : "n pos");
        out += "</tr>";
    }
    out += "</tbody></table>";
}

void writeChanges(std::string& out, const ShiftHistory& h) {
    if (h.scoreChanges().empty()) {
        out += "<p class=\"dim\">No points were lost or gained.</p>";
        return;
    }
    out += "<table class=\"changes\"><thead><tr><th>Time</th><th class=\"n\">Points</th>"
           "<th>Reason</th><th>Train</th></tr></thead><tbody>";
    for (const ScoreChange& c : h.scoreChanges()) {
        out += "<tr>";
        cell(out, minuteText(c.minute));
        cell(out, signedPoints(c.points), c.points < 0 ? "n neg" : "n pos");
        cell(out, c.reason);
        const bool known = c.run >= 0 && static_cast<size_t>(c.run) < h.runs().size();
        cell(out, known ? h.runs()[static_cast<size_t>(c.run)].symbol : "", "sym");
        out += "</tr>";
    }
    out += "</tbody></table>";
}

}  // namespace quillory::report_page
