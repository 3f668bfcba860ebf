// The score through the shift: a step line against the starting score.
#include <algorithm>
#include <utility>
#include <vector>

#include "report/escape.h"
#include "report/page_sections.h"
#include "report/svg_pieces.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

// The chart's frame and scales: the shift across, the score up.
struct Chart {
    // Sizes are in viewBox units; the margins leave a plot of 700 by 152.
    static constexpr double w = 760;
    static constexpr double ht = 190;
    static constexpr double left = 44;
    static constexpr double right = 16;
    static constexpr double top = 12;
    static constexpr double bottom = 26;
    int t0 = 0;
    int t1 = 1;
    int lo = 0;
    int hi = 1;
    std::vector<std::pair<int, int>> steps;  // minute, score after it

    // Needs t1 above t0, which chartOf ensures. With t0 360 and t1 840, minute 600 lies at 44 +
    // 240 * 700 / 480 = 394.
    double x(int m) const { return left + (m - t0) * (w - left - right) / (t1 - t0); }
    // SVG's y grows downwards, so hi maps to the top edge and lo to the bottom one.
    double y(int s) const { return top + (hi - s) * (ht - top - bottom) / (hi - lo); }
};

Chart chartOf(const ShiftHistory& h) {
    Chart c;
    c.t0 = h.startMinute();
    // A span of at least ten minutes keeps x() from dividing by zero when the shift has barely
    // begun.
    c.t1 = std::max<int>(h.endMinute(), c.t0 + 10);
    int score = h.scoreAtStart();
    // The range takes in both starting values, so the dashed line at startScore() stays inside the
    // frame even if the recorded score began elsewhere.
    c.lo = std::min(score, h.startScore());
    c.hi = std::max(score, h.startScore());
    for (const ScoreChange& change : h.scoreChanges()) {
        score += change.points;
        // The clamp keeps every step between the chart's side edges, whatever minute the change
        // carries.
        c.steps.emplace_back(std::clamp<int>(shownMinute(h, change.minute), c.t0, c.t1), score);
        c.lo = std::min(c.lo, score);
        c.hi = std::max(c.hi, score);
    }
    // The margin keeps the line off the frame and makes hi - lo at least 4, so y() never divides
    // by zero even if the score did not change.
    c.lo -= 2;
    c.hi += 2;
    return c;
}

// A line across the chart at every round score, with its value.
void writeScoreLines(std::string& out, const Chart& c) {
    // Takes the first step that fits the range about eight times. The division truncates: a range
    // of 44 gives 44 / 5 = 8 and a step of 5, while 45 gives 9 and moves on to 10.
    int stepValue = 1;
    for (int v : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000})
        if ((c.hi - c.lo) / v <= 8) {
            stepValue = v;
            break;
        }
    // Rounds lo up to a multiple of the step. Integer division truncates towards zero, so each
    // sign needs its own form: with a step of 5, lo 3 gives 5 and lo -7 gives -5.
    const int firstLine = c.lo >= 0 ? (c.lo + stepValue - 1) / stepValue * stepValue
                                    : -((-c.lo) / stepValue * stepValue);
    for (int s = firstLine; s <= c.hi; s += stepValue) {
        out += "<path class=\"g10\" d=\"M";
        appendPoint(out, Chart::left, c.y(s));
        out += " H";
        appendTenths(out, Chart::w - Chart::right);
        out += "\"/><text class=\"sn\" x=\"";
        appendTenths(out, Chart::left - 4);
        out += "\" y=\"";
        appendTenths(out, c.y(s) + 3.5);
        out += "\">";
        appendInt(out, s);
        out += "</text>";
    }
}

// A line up the chart at every hour, with its time (every other hour in a long shift).
void writeHourLines(std::string& out, const Chart& c) {
    const int hourStep = c.t1 - c.t0 > 360 ? 120 : 60;
    // Rounds t0 up to a full hour, so 365 starts at 420. Adding four days, a multiple of 60, keeps
    // the dividend positive for a start somewhat below zero, where truncation would round the
    // wrong way.
    for (int m = (c.t0 + 1440 * 4 + 59) / 60 * 60 - 1440 * 4; m <= c.t1; m += 60) {
        out += "<path class=\"g10\" d=\"M";
        appendPoint(out, c.x(m), Chart::top);
        out += " V";
        appendTenths(out, Chart::ht - Chart::bottom);
        out += "\"/>";
        // The first line is less than an hour after t0, so it counts as 0 and gets a label; in a
        // long shift every second one after it does too.
        if (((m - c.t0) / 60) % (hourStep / 60) == 0 || hourStep == 60) {
            out += "<text class=\"tl\" x=\"";
            appendTenths(out, c.x(m));
            out += "\" y=\"";
            appendTenths(out, Chart::ht - Chart::bottom + 14);
            out += "\">";
            out += minuteText(m);
            out += "</text>";
        }
    }
}

// The starting score, and the score as it changed.
void writeScoreLine(std::string& out, const Chart& c, const ShiftHistory& h) {
    out += "<path class=\"start\" d=\"M";
    appendPoint(out, Chart::left, c.y(h.startScore()));
    out += " H";
    appendTenths(out, Chart::w - Chart::right);
    out += "\"/><polyline class=\"score\" points=\"";
    Polyline line;
    int now = h.scoreAtStart();
    line.add(c.x(c.t0), c.y(now));
    for (const auto& [m, s] : c.steps) {
        // Two points make a step: along at the old score, then up or down to the new one at the
        // same minute.
        line.add(c.x(m), c.y(now));
        line.add(c.x(m), c.y(s));
        now = s;
    }
    // Carries the last score on to the right edge.
    line.add(c.x(c.t1), c.y(now));
    line.write(out);
    out += "\"/>";
}

}  // namespace

void writeScoreChart(std::string& out, const ShiftHistory& h) {
    const Chart c = chartOf(h);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 ";
    appendTenths(out, Chart::w);
    out += ' ';
    appendTenths(out, Chart::ht);
    out += "\" role=\"img\" aria-label=\"Score through the shift\">";
    out += "<rect class=\"band\" x=\"";
    appendTenths(out, Chart::left);
    out += "\" y=\"";
    appendTenths(out, Chart::top);
    out += "\" width=\"";
    appendTenths(out, Chart::w - Chart::left - Chart::right);
    out += "\" height=\"";
    appendTenths(out, Chart::ht - Chart::top - Chart::bottom);
    out += "\"/>";
    // SVG paints in document order, so the grid goes over the frame's fill and the score line over
    // the grid.
    writeScoreLines(out, c);
    writeHourLines(out, c);
    writeScoreLine(out, c, h);
    out += "</svg>";
}

}  // namespace quillory::report_page
