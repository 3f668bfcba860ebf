// The train graph: the bands of stations, the time across them, every run and the marks
// where points were charged or given.
#include <algorithm>
#include <initializer_list>

#include "report/escape.h"
#include "report/graph_layout.h"
#include "report/page_sections.h"
#include "report/svg_pieces.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

// An element's opening tag with its class and its attributes in tenths, left open for
// what follows it.
struct Attribute {
    const char* name;
    double value;
};
void openElement(std::string& out, const char* tag, const char* cls,
                 std::initializer_list<Attribute> attributes) {
    out += '<';
    out += tag;
    out += " class=\"";
    out += cls;
    out += '"';
    for (const Attribute& a : attributes) {
        out += ' ';
        out += a.name;
        out += "=\"";
        appendTenths(out, a.value);
        out += '"';
    }
}

void writeRect(std::string& out, const char* cls, double x, double y, double w, double h) {
    openElement(out, "rect", cls, {{"x", x}, {"y", y}, {"width", w}, {"height", h}});
    out += "/>";
}

void writeText(std::string& out, const char* cls, double x, double y, std::string_view text) {
    openElement(out, "text", cls, {{"x", x}, {"y", y}});
    out += '>';
    appendHtml(out, text);
    out += "</text>";
}

// A station of a band: its shaded strip, its middle line, its name and its code.
void writeStation(std::string& out, const Layout& l, int band, const PlanStation& s) {
    const double x0 = l.x(l.t0);
    const double x1 = l.x(l.t1);
    if (s.hi > s.lo) writeRect(out, "st", x0, l.y(band, s.lo), x1 - x0, (s.hi - s.lo) * l.unit);
    const double y = l.y(band, s.mid());
    openElement(out, "line", s.row ? "sr" : "sl", {{"x1", x0}, {"x2", x1}, {"y1", y}, {"y2", y}});
    out += "/>";
    writeText(out, "sn", x0 - 6, y + 3.5, s.name);
    writeText(out, "sc", x1 + 6, y + 3.5, s.code);
}

void writeBands(std::string& out, const LinePlan& plan, const Layout& l) {
    const double x0 = l.x(l.t0);
    const double x1 = l.x(l.t1);
    for (size_t b = 0; b < plan.bands.size(); ++b) {
        writeText(out, "bt", x0, l.bandTop[b] - l.heading + 11, plan.bands[b].title);
        writeRect(out, "band", x0, l.bandTop[b], x1 - x0, l.bandBottom[b] - l.bandTop[b]);
        for (const PlanStation& s : plan.stations)
            if (s.band == static_cast<int>(b)) writeStation(out, l, s.band, s);
    }
}

// Hour lines and lighter 10-minute lines across every band, their times above every band
// (under its title) and below the last.
void writeTimeGrid(std::string& out, const LinePlan& plan, const Layout& l) {
    const bool tens = l.t1 - l.t0 <= 180;  // a short shift has its 10-minute lines timed
    std::string lines10;
    std::string lines60;
    std::string labels;
    for (int m = (l.t0 + 1440 * 4 + 9) / 10 * 10 - 1440 * 4; m <= l.t1; m += 10) {
        const bool hour = ((m % 60) + 60) % 60 == 0;
        std::string& d = hour ? lines60 : lines10;
        for (size_t b = 0; b < plan.bands.size(); ++b) {
            d += d.empty() ? "M" : " M";
            appendPoint(d, l.x(m), l.bandTop[b]);
            d += " V";
            appendTenths(d, l.bandBottom[b]);
            if (hour || tens)
                writeText(labels, hour ? "tl" : "tm", l.x(m), l.bandTop[b] - 5, minuteText(m));
        }
        if (hour || tens)
            writeText(labels, hour ? "tl" : "tm", l.x(m), l.bandBottom.back() + 15, minuteText(m));
    }
    for (const auto& [cls, d] :
         {std::pair<const char*, const std::string*>{"g10", &lines10}, {"g60", &lines60}}) {
        if (d->empty()) continue;
        out += "<path class=\"";
        out += cls;
        out += "\" d=\"";
        out += *d;
        out += "\"/>";
    }
    out += labels;
}

// Where points were charged or given: a diamond on the run's line, the reason its tooltip.
void writeMarks(std::string& out, const ShiftHistory& h, const Layout& l,
                const std::vector<RunFacts>& facts) {
    const auto& runs = h.runs();
    out += "<g class=\"marks\">";
    for (const ScoreChange& c : h.scoreChanges()) {
        if (c.run < 0 || static_cast<size_t>(c.run) >= runs.size()) continue;
        int at = c.minute;
        const GraphPoint* p = pointNear(runs[static_cast<size_t>(c.run)],
                                        facts[static_cast<size_t>(c.run)], c.minute, &at);
        if (p == nullptr) continue;
        const int minute = shownMinute(h, c.minute);
        const double x = l.x(std::clamp<int>(minute, l.t0, l.t1));
        const double y = l.y(p->band, p->pos);
        out += "<path class=\"";
        out += c.points < 0 ? "ml" : "mg";
        out += "\" d=\"M";
        appendPoint(out, x, y - 4.5);
        out += " l4.5,4.5 -4.5,4.5 -4.5,-4.5z\"><title>";
        out += minuteText(minute);
        out += ' ';
        if (c.points > 0) out += '+';
        appendInt(out, c.points);
        out += ' ';
        appendHtml(out, trimmedReason(c.reason));
        out += "</title></path>";
    }
    out += "</g>";
}

// Where the coach found the trouble of a train to begin: a ring on its line, the coach's
// words its tooltip.
void writeCoachMarks(std::string& out, const ShiftHistory& h, const LinePlan& plan, const Layout& l,
                     const std::vector<RunFacts>& facts, const std::vector<CoachNote>& coach) {
    bool any = false;
    for (const CoachNote& note : coach) {
        if (!note.found || coachedRun(h, note) == nullptr) continue;
        const auto r = static_cast<size_t>(note.run);
        int at = note.minute;
        const GraphPoint* p = pointNear(h.runs()[r], facts[r], note.minute, &at);
        if (p == nullptr) continue;
        if (!any) out += "<g class=\"coached\">";
        any = true;
        openElement(
            out, "circle", "mc",
            {{"cx", l.x(std::clamp<int>(at, l.t0, l.t1))}, {"cy", l.y(p->band, p->pos)}, {"r", 6}});
        out += "><title>";
        appendHtml(out, "Where the points went: " + coachSentence(h, plan, note));
        out += "</title></circle>";
    }
    if (any) out += "</g>";
}

}  // namespace

void writeGraph(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                const std::vector<RunFacts>& facts, const std::vector<CoachNote>& coach) {
    const Layout l = layoutFor(h, plan);
    // Drawn at its own size at least, so that its text stays readable: a narrow window
    // scrolls it sideways.
    out += "<div class=\"gwrap\"><svg xmlns=\"http://www.w3.org/2000/svg\" class=\"graph\" "
           "viewBox=\"0 0 ";
    appendTenths(out, l.width);
    out += ' ';
    appendTenths(out, l.height);
    out += "\" style=\"min-width:";
    appendTenths(out, l.width);
    out += "px\" role=\"img\" aria-label=\"Train graph of the shift\">";
    writeBands(out, plan, l);
    writeTimeGrid(out, plan, l);

    out += "<g class=\"runs\">";
    const auto& runs = h.runs();
    LabelSpace labelSpace(l);
    for (size_t r = 0; r < runs.size(); ++r)
        writeRun(out, plan, l, runs[r], facts[r], static_cast<int>(r), labelSpace);
    out += "</g>";

    writeMarks(out, h, l, facts);
    writeCoachMarks(out, h, plan, l, facts, coach);
    out += "</svg></div>";
}

}  // namespace quillory::report_page
