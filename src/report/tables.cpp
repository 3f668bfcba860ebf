// The table of runs and the list of score changes.
#include "report/escape.h"
#include "report/page_sections.h"
#include "report/place_names.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

// Only the text goes through appendHtml(); cls is written into the attribute as it stands, so
// callers hand in fixed class names. A null cls gives a plain cell without the attribute.
void cell(std::string& out, std::string_view text, const char* cls = nullptr) {
    if (cls != nullptr) {
        out += "<td class=\"";
        out += cls;
        out += "\">";
    } else {
        out += "<td>";
    }
    appendHtml(out, text);
    out += "</td>";
}

// std::to_string() already writes the minus, so only a gain needs its sign added: 5 gives "+5", -5
// gives "-5" and 0 gives "0".
std::string signedPoints(int points) {
    std::string text = points > 0 ? "+" : "";
    text += std::to_string(points);
    return text;
}

// Where and when the run came onto the line.
void enteredCell(std::string& out, const ShiftHistory& h, const LinePlan& plan, const TrainRun& run,
                 const RunFacts& f) {
    // A negative index means the run has no minute on the line. It has to be caught here, before
    // it is cast to size_t and used to index run.minutes.
    if (f.entered < 0) {
        cell(out, "not yet: outside", "dim");
        return;
    }
    // The same number serves as index and as minutes since run.first: with first 480 and entered
    // 12, the place comes from minutes[12] and the time shown is that of minute 492.
    const std::string at = placeName(h, plan, run.minutes[static_cast<size_t>(f.entered)].block);
    // A run on the line in the shift's very first minute was there already, so no entry time is
    // given for it.
    if (f.entered == 0 && run.first == h.startMinute())
        cell(out, "on the line, " + at, "dim");
    else
        cell(out, minuteText(run.first + f.entered) + " " + at);
}

// Where and when it left, or where it was at the end.
void leftCell(std::string& out, const ShiftHistory& h, const LinePlan& plan, const TrainRun& run,
              const RunFacts& f) {
    // The last recorded minute gives the place both for a run that left and for one still on the
    // line. The empty check comes first because back() on an empty vector is undefined.
    const std::string at = run.minutes.empty() ? "" : placeName(h, plan, run.minutes.back().block);
    if (run.left)
        cell(out, minuteText(run.leftAt) + " " + at);
    else if (f.outsideAtEnd)
        cell(out, f.heldMinutes > 0 ? "held outside" : "waiting outside", "dim");
    else
        cell(out, "still on the line, " + at, "dim");
}

}  // namespace

// Entry r of facts must describe entry r of h.runs(); the loop reads both with one index and
// checks no bounds.
void writeRunsTable(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                    const std::vector<RunFacts>& facts) {
    out += "<p class=\"note\">In the order the trains appeared: as each was first seen, on "
           "the line or waiting on its entry track (trains seen in the same minute by train "
           "number). A train that comes again has a row for each time.</p>"
           "<table class=\"runs\"><thead><tr><th>Symbol</th><th>Railroad</th><th>Class</th>"
           "<th>From</th><th>To</th><th>Entered</th><th>Left</th><th class=\"n\">Waiting "
           "for orders</th><th class=\"n\">Minutes lost</th><th class=\"n\">Points</th>"
           "</tr></thead><tbody>";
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
        enteredCell(out, h, plan, run, f);
        leftCell(out, h, plan, run, f);
        // With 12 minutes lost, 5 of them held, the cell reads "12 (5 held)".
        std::string lost = std::to_string(f.lostMinutes);
        if (f.heldMinutes > 0) lost += " (" + std::to_string(f.heldMinutes) + " held)";
        cell(out, std::to_string(f.waitMinutes), "n");
        cell(out, lost, "n");
        const int net = run.pointsGained - run.pointsLost;
        // The cell stays blank only when nothing was gained or lost. A run that gained 5 and lost
        // 5 shows "0", and a zero net takes the "pos" class.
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
    out += "<p class=\"note\">In the order they were made. The charges for the trains "
           "still late at the end of the shift are made as it ends.</p>"
           "<table class=\"changes\"><thead><tr><th>Time</th><th class=\"n\">Points</th>"
           "<th>Reason</th><th>Train</th></tr></thead><tbody>";
    for (const ScoreChange& c : h.scoreChanges()) {
        out += "<tr>";
        cell(out, minuteText(shownMinute(h, c.minute)));
        cell(out, signedPoints(c.points), c.points < 0 ? "n neg" : "n pos");
        cell(out, trimmedReason(c.reason));
        // A change without a valid run keeps its row, with the train cell empty. The sign is
        // tested before the cast, which would turn a negative index into a huge one.
        const bool known = c.run >= 0 && static_cast<size_t>(c.run) < h.runs().size();
        cell(out, known ? h.runs()[static_cast<size_t>(c.run)].symbol : "", "sym");
        out += "</tr>";
    }
    out += "</tbody></table>";
}

}  // namespace quillory::report_page
