#include "report/shift_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/blocks.h"
#include "report/escape.h"
#include "report/line_plan.h"

namespace quillory {

namespace {

using namespace report_text;

// ---- What the page says of each run, worked out once.

constexpr std::string_view classNames[] = {"passenger", "priority",   "manifest",
                                           "coal",      "work train", "light helpers"};

std::string_view className(TrainClass c) {
    const auto i = static_cast<size_t>(c);
    return i < std::size(classNames) ? classNames[i] : "train";
}

bool onEntryTrack(const RunMinute& m) {
    return m.state == RunState::Outside || m.state == RunState::HeldOutside;
}

// A minute spent waiting for orders: the train stood with its timer run out at the start
// of the minute and the tick found it so (its allowance went down), or it still waits.
bool waitedThrough(const RunMinute& now, const RunMinute& next) {
    return now.state == RunState::WaitingOrders &&
           (next.state == RunState::WaitingOrders || next.allowance < now.allowance);
}

struct RunFacts {
    std::vector<GraphPoint> points;  // one per minute of the run
    int entered = -1;                // index of the first minute on the line
    int waitMinutes = 0;
    int lostMinutes = 0;
    int heldMinutes = 0;
    bool outsideAtEnd = false;
};

RunFacts factsOf(const LinePlan& plan, const TrainRun& run) {
    RunFacts f;
    const size_t n = run.minutes.size();
    f.points.reserve(n);
    int lowest = 0;
    for (size_t i = 0; i < n; ++i) {
        const RunMinute& m = run.minutes[i];
        f.points.push_back(graphPoint(plan, m, run.eastbound(), run.speedClass));
        if (f.entered < 0 && !onEntryTrack(m)) f.entered = static_cast<int>(i);
        if (m.state == RunState::HeldOutside) ++f.heldMinutes;
        if (i + 1 < n && waitedThrough(m, run.minutes[i + 1])) ++f.waitMinutes;
        lowest = std::min<int>(lowest, m.allowance);
    }
    f.lostMinutes = -lowest;
    f.outsideAtEnd = !run.left && n > 0 && onEntryTrack(run.minutes.back());
    return f;
}

std::string placeCode(const ShiftHistory& h, int block) {
    const auto& codes = h.placeCodes();
    if (block >= 1 && static_cast<size_t>(block) < codes.size()) {
        if (isEntryTrack(block)) return "entry track " + std::to_string(block - blk::TER1 + 1);
        if (codes[static_cast<size_t>(block)] != "ml") return codes[static_cast<size_t>(block)];
    }
    return "main line " + std::to_string(block);
}

// ---- The train graph's geometry.

struct Layout {
    int t0 = 0;
    int t1 = 1;
    double left = 150;
    double plotWidth = 1500;
    double right = 70;
    double top = 10;
    double unit = 3;  // per manifest minute down the side
    double pad = 10;
    double gap = 34;  // between bands, with the next band's title
    std::vector<double> bandTop;
    std::vector<double> bandBottom;
    double width = 0;
    double height = 0;

    double x(int minute) const { return left + (minute - t0) * plotWidth / (t1 - t0); }
    double y(int band, double pos) const {
        return bandTop[static_cast<size_t>(band)] + pad + pos * unit;
    }
};

Layout layoutFor(const ShiftHistory& h, const LinePlan& plan) {
    Layout l;
    l.t0 = h.startMinute();
    l.t1 = std::max<int>(h.endMinute(), l.t0 + 10);
    double at = l.top + 18;
    for (const PlanBand& band : plan.bands) {
        l.bandTop.push_back(at);
        at += 2 * l.pad + band.length * l.unit;
        l.bandBottom.push_back(at);
        at += l.gap;
    }
    l.width = l.left + l.plotWidth + l.right;
    l.height = at - l.gap + 22;
    return l;
}

void appendPoint(std::string& out, double x, double y) {
    appendTenths(out, x);
    out += ',';
    appendTenths(out, y);
}

// A polyline without the points that lie on a straight run between their neighbours.
struct Polyline {
    std::vector<std::pair<long long, long long>> pts;  // tenths

    void add(double x, double y) {
        const std::pair<long long, long long> p{std::llround(x * 10), std::llround(y * 10)};
        if (!pts.empty() && pts.back() == p) return;
        if (pts.size() >= 2) {
            const auto& a = pts[pts.size() - 2];
            const auto& b = pts.back();
            if ((b.first - a.first) * (p.second - b.second) ==
                (b.second - a.second) * (p.first - b.first)) {
                pts.back() = p;
                return;
            }
        }
        pts.push_back(p);
    }
    void write(std::string& out) const {
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) out += ' ';
            appendTenths(out, pts[i].first / 10.0);
            out += ',';
            appendTenths(out, pts[i].second / 10.0);
        }
    }
};

// A heavier stroke over part of a line: straight pieces, joined where they meet.
struct Overlay {
    std::string d;
    double lastX = -1;
    double lastY = -1;
    void add(double x1, double y1, double x2, double y2) {
        if (d.empty() || std::abs(x1 - lastX) > 0.01 || std::abs(y1 - lastY) > 0.01) {
            d += d.empty() ? "M" : " M";
            appendPoint(d, x1, y1);
        }
        d += " L";
        appendPoint(d, x2, y2);
        lastX = x2;
        lastY = y2;
    }
};

bool atMojave(const LinePlan& plan, const TrainRun& run, size_t i) {
    const int block = run.minutes[i].block;
    return block >= 1 && block <= blockCapacity && !onEntryTrack(run.minutes[i]) &&
           plan.blocks[static_cast<size_t>(block)].station == plan.mojave;
}

// Where the symbols stand, so that one never hides another: a symbol that would cover one
// already placed moves up a line, or down, a few times before it gives up.
struct LabelSpace {
    struct Box {
        double x1, y1, x2, y2;
    };
    std::vector<Box> boxes;

    double place(double x, double y, size_t chars) {
        const double w = 5.6 * static_cast<double>(chars);
        for (double shift : {0.0, -8.5, 8.5, -17.0, 17.0}) {
            const Box b{x, y + shift - 7, x + w, y + shift + 1};
            bool clear = true;
            for (const Box& o : boxes)
                if (b.x1 < o.x2 && o.x1 < b.x2 && b.y1 < o.y2 && o.y1 < b.y2) {
                    clear = false;
                    break;
                }
            if (clear) {
                boxes.push_back(b);
                return y + shift;
            }
        }
        return y;
    }
};

void writeRun(std::string& out, const ShiftHistory& h, const LinePlan& plan, const Layout& l,
              const TrainRun& run, const RunFacts& f, int runIndex, LabelSpace& labelSpace) {
    const size_t n = run.minutes.size();
    out += "<g class=\"r ";
    out += run.isSF ? "sf" : "sp";
    out += " c";
    appendInt(out, static_cast<int>(run.trainClass));
    out += "\" id=\"run-";
    appendInt(out, runIndex);
    out += "\"><title>";
    appendHtml(out, run.symbol);
    out += ' ';
    appendHtml(out, className(run.trainClass));
    out += ", ";
    appendHtml(out, run.originName);
    out += " to ";
    appendHtml(out, run.destinationName);
    out += "</title>";

    // The line: one polyline for each stretch on one band. A train that passes Mojave into
    // or out of a band beyond it is drawn to the Mojave line at the head of that band.
    std::string labels;
    Polyline line;
    int band = -1;
    auto flush = [&]() {
        if (line.pts.size() >= 2) {
            out += "<polyline points=\"";
            line.write(out);
            out += "\"/>";
        } else if (line.pts.size() == 1) {
            out += "<circle r=\"1.6\" cx=\"";
            appendTenths(out, line.pts[0].first / 10.0);
            out += "\" cy=\"";
            appendTenths(out, line.pts[0].second / 10.0);
            out += "\"/>";
        }
        line.pts.clear();
    };
    for (size_t i = 0; i < n; ++i) {
        const GraphPoint& p = f.points[i];
        const int minute = run.first + static_cast<int>(i);
        if (p.band < 0) {
            flush();
            band = -1;
            continue;
        }
        if (p.band != band) {
            const bool follows = band >= 0 && i > 0;
            if (follows && atMojave(plan, run, i)) {
                const int j = plan.bands[static_cast<size_t>(band)].junction;
                if (j >= 0) line.add(l.x(minute), l.y(band, plan.stations[static_cast<size_t>(j)].mid()));
            }
            flush();
            if (follows && atMojave(plan, run, i - 1)) {
                const int j = plan.bands[static_cast<size_t>(p.band)].junction;
                if (j >= 0)
                    line.add(l.x(minute - 1),
                             l.y(p.band, plan.stations[static_cast<size_t>(j)].mid()));
            }
            band = p.band;
            // The train's symbol where its line begins.
            const double lx = line.pts.empty() ? l.x(minute) : line.pts[0].first / 10.0;
            const double ly = line.pts.empty() ? l.y(band, p.pos) : line.pts[0].second / 10.0;
            const double textY = labelSpace.place(lx + 2, ly - 2.5, run.symbol.size());
            labels += "<text x=\"";
            appendTenths(labels, lx + 2);
            labels += "\" y=\"";
            appendTenths(labels, textY);
            labels += "\">";
            appendHtml(labels, run.symbol);
            labels += "</text>";
        }
        line.add(l.x(minute), l.y(band, p.pos));
    }
    flush();

    // Minutes waiting for orders, heavier; beyond the train's allowance, heavier still.
    Overlay wait;
    Overlay lost;
    for (size_t i = 0; i + 1 < n; ++i) {
        const GraphPoint& a = f.points[i];
        const GraphPoint& b = f.points[i + 1];
        if (a.band < 0 || a.band != b.band) continue;
        if (!waitedThrough(run.minutes[i], run.minutes[i + 1])) continue;
        const int minute = run.first + static_cast<int>(i);
        Overlay& o = run.minutes[i + 1].allowance < 0 ? lost : wait;
        o.add(l.x(minute), l.y(a.band, a.pos), l.x(minute + 1), l.y(b.band, b.pos));
    }
    if (!wait.d.empty()) out += "<path class=\"w\" d=\"" + wait.d + "\"/>";
    if (!lost.d.empty()) out += "<path class=\"l\" d=\"" + lost.d + "\"/>";

    // Minutes held outside: a bar at the edge, beside the place it waits to enter.
    for (size_t i = 0; i < n; ++i) {
        if (run.minutes[i].state != RunState::HeldOutside) continue;
        size_t j = i;
        while (j + 1 < n && run.minutes[j + 1].state == RunState::HeldOutside)
            ++j;
        const int into = entryTrackLeadsTo(run.minutes[i].block);
        const BlockPlace& place = plan.blocks[static_cast<size_t>(into)];
        if (into != 0 && place.band >= 0) {
            const double y = l.y(place.band, place.lo);
            const double x1 = l.x(run.first + static_cast<int>(i) - 1);
            const double x2 = l.x(run.first + static_cast<int>(j));
            out += "<rect class=\"h\" x=\"";
            appendTenths(out, x1);
            out += "\" y=\"";
            appendTenths(out, y - 8);
            out += "\" width=\"";
            appendTenths(out, std::max(x2 - x1, 1.0));
            out += "\" height=\"4\"><title>";
            appendHtml(out, run.symbol);
            out += " held outside ";
            appendInt(out, static_cast<int>(j - i + 1));
            out += " min from ";
            out += minuteText(run.first + static_cast<int>(i) - 1);
            out += "</title></rect>";
        }
        i = j;
    }
    out += labels;
    out += "</g>";
    (void)h;
}

// The run's point at a minute, or the nearest one on the line before it (or after it).
const GraphPoint* pointNear(const TrainRun& run, const RunFacts& f, int minute, int* at) {
    if (run.minutes.empty()) return nullptr;
    int k = std::clamp(minute - run.first, 0, static_cast<int>(run.minutes.size()) - 1);
    for (int i = k; i >= 0; --i)
        if (f.points[static_cast<size_t>(i)].band >= 0) {
            *at = run.first + i;
            return &f.points[static_cast<size_t>(i)];
        }
    for (int i = k + 1; i < static_cast<int>(run.minutes.size()); ++i)
        if (f.points[static_cast<size_t>(i)].band >= 0) {
            *at = run.first + i;
            return &f.points[static_cast<size_t>(i)];
        }
    return nullptr;
}

void writeGraph(std::string& out, const ShiftHistory& h, const LinePlan& plan,
                const std::vector<RunFacts>& facts) {
    const Layout l = layoutFor(h, plan);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"graph\" viewBox=\"0 0 ";
    appendTenths(out, l.width);
    out += ' ';
    appendTenths(out, l.height);
    out += "\" role=\"img\" aria-label=\"Train graph of the shift\">";

    const double x0 = l.x(l.t0);
    const double x1 = l.x(l.t1);
    // Bands, their titles and their stations.
    for (size_t b = 0; b < plan.bands.size(); ++b) {
        const int bi = static_cast<int>(b);
        out += "<text class=\"bt\" x=\"";
        appendTenths(out, x0);
        out += "\" y=\"";
        appendTenths(out, l.bandTop[b] - 6);
        out += "\">";
        appendHtml(out, plan.bands[b].title);
        out += "</text><rect class=\"band\" x=\"";
        appendTenths(out, x0);
        out += "\" y=\"";
        appendTenths(out, l.bandTop[b]);
        out += "\" width=\"";
        appendTenths(out, x1 - x0);
        out += "\" height=\"";
        appendTenths(out, l.bandBottom[b] - l.bandTop[b]);
        out += "\"/>";
        for (const PlanStation& s : plan.stations) {
            if (s.band != bi) continue;
            if (s.hi > s.lo) {
                out += "<rect class=\"st\" x=\"";
                appendTenths(out, x0);
                out += "\" y=\"";
                appendTenths(out, l.y(bi, s.lo));
                out += "\" width=\"";
                appendTenths(out, x1 - x0);
                out += "\" height=\"";
                appendTenths(out, (s.hi - s.lo) * l.unit);
                out += "\"/>";
            }
            const double y = l.y(bi, s.mid());
            out += "<line class=\"";
            out += s.row ? "sr" : "sl";
            out += "\" x1=\"";
            appendTenths(out, x0);
            out += "\" x2=\"";
            appendTenths(out, x1);
            out += "\" y1=\"";
            appendTenths(out, y);
            out += "\" y2=\"";
            appendTenths(out, y);
            out += "\"/><text class=\"sn\" x=\"";
            appendTenths(out, x0 - 6);
            out += "\" y=\"";
            appendTenths(out, y + 3.5);
            out += "\">";
            appendHtml(out, s.name);
            out += "</text><text class=\"sc\" x=\"";
            appendTenths(out, x1 + 6);
            out += "\" y=\"";
            appendTenths(out, y + 3.5);
            out += "\">";
            appendHtml(out, s.code);
            out += "</text>";
        }
    }
    // Time: hour lines and lighter 10-minute lines across every band, their times above
    // every band (beside its title) and below the last.
    const int span = l.t1 - l.t0;
    std::vector<double> titleEnd;
    for (const PlanBand& band : plan.bands) {
        size_t chars = 0;
        for (unsigned char c : band.title)
            chars += (c & 0xC0) != 0x80;
        titleEnd.push_back(x0 + 7.4 * static_cast<double>(chars) + 18);
    }
    std::string tens;
    std::string hours;
    std::string labels;
    auto label = [&](int m, double y, bool hour) {
        labels += "<text class=\"";
        labels += hour ? "tl" : "tm";
        labels += "\" x=\"";
        appendTenths(labels, l.x(m));
        labels += "\" y=\"";
        appendTenths(labels, y);
        labels += "\">";
        labels += minuteText(m);
        labels += "</text>";
    };
    for (int m = (l.t0 + 1440 * 4 + 9) / 10 * 10 - 1440 * 4; m <= l.t1; m += 10) {
        const bool hour = ((m % 60) + 60) % 60 == 0;
        std::string& d = hour ? hours : tens;
        for (size_t b = 0; b < plan.bands.size(); ++b) {
            d += d.empty() ? "M" : " M";
            appendPoint(d, l.x(m), l.bandTop[b]);
            d += " V";
            appendTenths(d, l.bandBottom[b]);
            if ((hour || span <= 180) && l.x(m) > titleEnd[b]) label(m, l.bandTop[b] - 5, hour);
        }
        if (hour || span <= 180) label(m, l.bandBottom.back() + 14, hour);
    }
    if (!tens.empty()) out += "<path class=\"g10\" d=\"" + tens + "\"/>";
    if (!hours.empty()) out += "<path class=\"g60\" d=\"" + hours + "\"/>";
    out += labels;

    // The trains.
    out += "<g class=\"runs\">";
    const auto& runs = h.runs();
    LabelSpace labelSpace;
    for (size_t r = 0; r < runs.size(); ++r)
        writeRun(out, h, plan, l, runs[r], facts[r], static_cast<int>(r), labelSpace);
    out += "</g>";

    // Where points were charged or given.
    out += "<g class=\"marks\">";
    for (const ScoreChange& c : h.scoreChanges()) {
        if (c.run < 0 || static_cast<size_t>(c.run) >= runs.size()) continue;
        int at = c.minute;
        const GraphPoint* p = pointNear(runs[static_cast<size_t>(c.run)],
                                        facts[static_cast<size_t>(c.run)], c.minute, &at);
        if (p == nullptr) continue;
        const double x = l.x(std::clamp<int>(c.minute, l.t0, l.t1));
        const double y = l.y(p->band, p->pos);
        out += "<path class=\"";
        out += c.points < 0 ? "ml" : "mg";
        out += "\" d=\"M";
        appendPoint(out, x, y - 4.5);
        out += " l4.5,4.5 -4.5,4.5 -4.5,-4.5z\"><title>";
        out += minuteText(c.minute);
        out += ' ';
        if (c.points > 0) out += '+';
        appendInt(out, c.points);
        out += ' ';
        appendHtml(out, c.reason);
        out += "</title></path>";
    }
    out += "</g></svg>";
}

// ---- The legend, drawn with the graph's own styles.

void swatch(std::string& out, std::string_view cls, std::string_view label, bool heavy = false) {
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"38\" "
           "height=\"12\" viewBox=\"0 0 38 12\"><g class=\"r ";
    out += cls;
    out += "\"><path d=\"M1,6 H37\"/>";
    if (heavy) out += "<path class=\"w\" d=\"M1,6 H19\"/><path class=\"l\" d=\"M19,6 H37\"/>";
    out += "</g></svg>";
    appendHtml(out, label);
    out += "</span>";
}

void writeLegend(std::string& out) {
    out += "<div class=\"legend\"><div>";
    swatch(out, "sp c2", "SP");
    swatch(out, "sf c2", "SF");
    out += "</div><div>";
    for (int c = 0; c < 6; ++c)
        swatch(out, "sp c" + std::to_string(c), classNames[static_cast<size_t>(c)]);
    out += "</div><div>";
    swatch(out, "sp c2", "waiting for orders, then beyond the allowance", true);
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" "
           "height=\"12\" viewBox=\"0 0 24 12\"><path class=\"ml\" d=\"M6,1.5 l4.5,4.5 "
           "-4.5,4.5 -4.5,-4.5z\"/><path class=\"mg\" d=\"M18,1.5 l4.5,4.5 -4.5,4.5 "
           "-4.5,-4.5z\"/></svg>points lost, gained</span>";
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" "
           "height=\"12\" viewBox=\"0 0 30 12\"><rect class=\"h sp\" x=\"2\" y=\"4\" "
           "width=\"26\" height=\"4\"/></svg>held outside: its first block was taken</span>";
    out += "</div><p>Time runs across; the stations of each line run down the side, spaced "
           "by the minutes an eastbound manifest train (speed class 3) takes between them on "
           "the main line, so that such a train runs at an even slope. A station counts with "
           "its first track and is drawn as the shaded strip that track takes; a train "
           "standing there is drawn on its middle line. The Bakersfield yards, Sanborn, Wash, "
           "Ravenna and Chaffee are rows of their own. Beyond Mojave the line forks: each "
           "branch is a band of its own, headed by Mojave. A line slopes while its train "
           "runs, lies flat while it stands, and breaks off while it is off the line.</p>"
           "</div>";
}

// ---- The score through the shift.

void writeScoreChart(std::string& out, const ShiftHistory& h) {
    constexpr double w = 760;
    constexpr double ht = 190;
    constexpr double left = 44;
    constexpr double right = 16;
    constexpr double top = 12;
    constexpr double bottom = 26;
    const int t0 = h.startMinute();
    const int t1 = std::max<int>(h.endMinute(), t0 + 10);
    std::vector<std::pair<int, int>> steps;  // minute, score after it
    int score = h.scoreAtStart();
    int lo = std::min(score, h.startScore());
    int hi = std::max(score, h.startScore());
    for (const ScoreChange& c : h.scoreChanges()) {
        score += c.points;
        steps.emplace_back(std::clamp<int>(c.minute, t0, t1), score);
        lo = std::min(lo, score);
        hi = std::max(hi, score);
    }
    lo -= 2;
    hi += 2;
    auto x = [&](int m) { return left + (m - t0) * (w - left - right) / (t1 - t0); };
    auto y = [&](int s) { return top + (hi - s) * (ht - top - bottom) / (hi - lo); };
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 ";
    appendTenths(out, w);
    out += ' ';
    appendTenths(out, ht);
    out += "\" role=\"img\" aria-label=\"Score through the shift\">";
    out += "<rect class=\"band\" x=\"";
    appendTenths(out, left);
    out += "\" y=\"";
    appendTenths(out, top);
    out += "\" width=\"";
    appendTenths(out, w - left - right);
    out += "\" height=\"";
    appendTenths(out, ht - top - bottom);
    out += "\"/>";
    int stepValue = 1;
    for (int v : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000})
        if ((hi - lo) / v <= 8) {
            stepValue = v;
            break;
        }
    const int firstLine =
        lo >= 0 ? (lo + stepValue - 1) / stepValue * stepValue : -((-lo) / stepValue * stepValue);
    for (int s = firstLine; s <= hi; s += stepValue) {
        out += "<path class=\"g10\" d=\"M";
        appendPoint(out, left, y(s));
        out += " H";
        appendTenths(out, w - right);
        out += "\"/><text class=\"sn\" x=\"";
        appendTenths(out, left - 4);
        out += "\" y=\"";
        appendTenths(out, y(s) + 3.5);
        out += "\">";
        appendInt(out, s);
        out += "</text>";
    }
    const int hourStep = t1 - t0 > 360 ? 120 : 60;
    for (int m = (t0 + 1440 * 4 + 59) / 60 * 60 - 1440 * 4; m <= t1; m += 60) {
        out += "<path class=\"g10\" d=\"M";
        appendPoint(out, x(m), top);
        out += " V";
        appendTenths(out, ht - bottom);
        out += "\"/>";
        if (((m - t0) / 60) % (hourStep / 60) == 0 || hourStep == 60) {
            out += "<text class=\"tl\" x=\"";
            appendTenths(out, x(m));
            out += "\" y=\"";
            appendTenths(out, ht - bottom + 14);
            out += "\">";
            out += minuteText(m);
            out += "</text>";
        }
    }
    out += "<path class=\"start\" d=\"M";
    appendPoint(out, left, y(h.startScore()));
    out += " H";
    appendTenths(out, w - right);
    out += "\"/><polyline class=\"score\" points=\"";
    Polyline line;
    int now = h.scoreAtStart();
    line.add(x(t0), y(now));
    for (const auto& [m, s] : steps) {
        line.add(x(m), y(now));
        line.add(x(m), y(s));
        now = s;
    }
    line.add(x(t1), y(now));
    line.write(out);
    out += "\"/></svg>";
}

// ---- Tables.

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

void writeRunsTable(std::string& out, const ShiftHistory& h, const std::vector<RunFacts>& facts) {
    out += "<table class=\"runs\"><thead><tr><th>Symbol</th><th>Railroad</th><th>Class</th>"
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

// ---- The data beside the picture.

constexpr char stateLetters[] = {'R', 'S', 'W', 'E', 'H'};

void jsonKey(std::string& out, std::string_view key) {
    appendJson(out, key);
    out += ':';
}

void jsonPlace(std::string& out, const ShiftHistory& h, int minute, int block) {
    out += "{\"minute\":";
    appendInt(out, minute);
    out += ",\"time\":";
    appendJson(out, minuteText(minute));
    out += ",\"block\":";
    appendInt(out, block);
    out += ",\"place\":";
    appendJson(out, placeCode(h, block));
    out += '}';
}

void writeJson(std::string& out, const ShiftHistory& h, const ReportHeading& heading,
               const LinePlan& plan, const std::vector<RunFacts>& facts) {
    int lost = 0;
    int gained = 0;
    for (const ScoreChange& c : h.scoreChanges())
        (c.points < 0 ? lost : gained) += std::abs(c.points);
    out += "{\"format\":1,\"shift\":{";
    jsonKey(out, "seed");
    appendJson(out, std::to_string(heading.seed));
    out += ',';
    jsonKey(out, "continuedFrom");
    if (heading.continuedFrom.empty()) out += "null";
    else appendJson(out, heading.continuedFrom);
    out += ',';
    jsonKey(out, "playedAt");
    appendJson(out, heading.playedAt);
    out += ",\"shiftStart\":";
    appendInt(out, h.shiftStart());
    out += ",\"shiftEnd\":";
    appendInt(out, h.shiftEnd());
    out += ",\"from\":";
    appendInt(out, h.startMinute());
    out += ",\"to\":";
    appendInt(out, h.endMinute());
    out += ",\"fromTime\":";
    appendJson(out, minuteText(h.startMinute()));
    out += ",\"toTime\":";
    appendJson(out, minuteText(h.endMinute()));
    out += "},\"outcome\":{";
    jsonKey(out, "text");
    appendJson(out, heading.outcome);
    out += ',';
    jsonKey(out, "points");
    appendJson(out, heading.points);
    out += ",\"ended\":";
    appendJson(out, !h.finished() ? "unfinished" : h.howEnded() == ShiftEnd::Quit ? "quit" : "end of shift");
    out += ",\"startScore\":";
    appendInt(out, h.startScore());
    out += ",\"scoreAtStart\":";
    appendInt(out, h.scoreAtStart());
    out += ",\"scoreAtEnd\":";
    appendInt(out, h.finalScore());
    out += ",\"pointsLost\":";
    appendInt(out, lost);
    out += ",\"pointsGained\":";
    appendInt(out, gained);
    out += "},\"states\":{\"R\":\"running\",\"S\":\"standing, its timer running (work, "
           "uncoupling, drawing up)\",\"W\":\"waiting for orders\",\"E\":\"on its entry "
           "track\",\"H\":\"held outside: its first block was taken\"},\"places\":[";
    const auto& codes = h.placeCodes();
    for (size_t b = 0; b < codes.size(); ++b) {
        if (b > 0) out += ',';
        appendJson(out, codes[b]);
    }
    out += "],\"bands\":[";
    for (size_t b = 0; b < plan.bands.size(); ++b) {
        if (b > 0) out += ',';
        out += "{\"title\":";
        appendJson(out, plan.bands[b].title);
        out += ",\"length\":";
        appendTenths(out, plan.bands[b].length);
        out += '}';
    }
    out += "],\"stations\":[";
    for (size_t s = 0; s < plan.stations.size(); ++s) {
        const PlanStation& st = plan.stations[s];
        if (s > 0) out += ',';
        out += "{\"name\":";
        appendJson(out, st.name);
        out += ",\"code\":";
        appendJson(out, st.code);
        out += ",\"band\":";
        appendInt(out, st.band);
        out += ",\"from\":";
        appendTenths(out, st.lo);
        out += ",\"to\":";
        appendTenths(out, st.hi);
        out += ",\"position\":";
        appendTenths(out, st.mid());
        out += st.row ? ",\"row\":true" : "";
        out += st.junction ? ",\"junction\":true" : "";
        out += '}';
    }
    out += "],\"runs\":[";
    const auto& runs = h.runs();
    for (size_t r = 0; r < runs.size(); ++r) {
        const TrainRun& run = runs[r];
        const RunFacts& f = facts[r];
        if (r > 0) out += ',';
        out += "{\"train\":";
        appendInt(out, run.train);
        out += ",\"symbol\":";
        appendJson(out, run.symbol);
        out += ",\"railroad\":";
        appendJson(out, run.isSF ? "SF" : "SP");
        out += ",\"class\":";
        appendJson(out, className(run.trainClass));
        out += ",\"speedClass\":";
        appendInt(out, run.speedClass);
        out += ",\"from\":";
        appendJson(out, run.originName);
        out += ",\"to\":";
        appendJson(out, run.destinationName);
        out += ",\"eastbound\":";
        out += run.eastbound() ? "true" : "false";
        out += ",\"first\":";
        appendInt(out, run.first);
        out += ",\"blocks\":[";
        std::string states;
        states.reserve(run.minutes.size());
        for (size_t i = 0; i < run.minutes.size(); ++i) {
            if (i > 0) out += ',';
            appendInt(out, run.minutes[i].block);
            states += stateLetters[static_cast<size_t>(run.minutes[i].state)];
        }
        out += "],\"states\":";
        appendJson(out, states);
        out += ",\"entered\":";
        if (f.entered >= 0)
            jsonPlace(out, h, run.first + f.entered,
                      run.minutes[static_cast<size_t>(f.entered)].block);
        else
            out += "null";
        if (f.entered == 0 && run.first == h.startMinute()) out += ",\"onLineAtStart\":true";
        out += ",\"left\":";
        if (run.left) jsonPlace(out, h, run.leftAt, run.minutes.back().block);
        else out += "null";
        out += ",\"end\":";
        appendJson(out, run.left ? "left" : f.outsideAtEnd ? "outside" : "on the line");
        out += ",\"waitingMinutes\":";
        appendInt(out, f.waitMinutes);
        out += ",\"minutesLost\":";
        appendInt(out, f.lostMinutes);
        out += ",\"heldMinutes\":";
        appendInt(out, f.heldMinutes);
        out += ",\"pointsLost\":";
        appendInt(out, run.pointsLost);
        out += ",\"pointsGained\":";
        appendInt(out, run.pointsGained);
        out += '}';
    }
    out += "],\"scoreChanges\":[";
    const auto& changes = h.scoreChanges();
    for (size_t i = 0; i < changes.size(); ++i) {
        const ScoreChange& c = changes[i];
        if (i > 0) out += ',';
        out += "{\"minute\":";
        appendInt(out, c.minute);
        out += ",\"time\":";
        appendJson(out, minuteText(c.minute));
        out += ",\"points\":";
        appendInt(out, c.points);
        out += ",\"reason\":";
        appendJson(out, c.reason);
        out += ",\"train\":";
        appendInt(out, c.train);
        out += ",\"run\":";
        appendInt(out, c.run);
        out += '}';
    }
    out += "]}";
}

// ---- The page.

constexpr std::string_view style = R"css(
:root{--sp:#c0261c;--sf:#1a56b0;--ink:#1d2330;--dim:#6b7280;--rule:#d5d9e0}
*{box-sizing:border-box}
body{margin:0;padding:18px 26px;font:14px/1.4 "DejaVu Sans","Liberation Sans",Arial,sans-serif;color:var(--ink);background:#fbfaf6}
header h1{margin:0;font-size:24px;letter-spacing:.01em}
header .sub{margin:2px 0 10px;color:var(--dim)}
.facts{display:flex;flex-wrap:wrap;gap:8px 28px;margin-bottom:8px}
.facts div b{display:block;font-size:11px;text-transform:uppercase;letter-spacing:.06em;color:var(--dim);font-weight:600}
.facts div span{font-size:16px}
h2{font-size:16px;margin:18px 0 6px;border-bottom:2px solid var(--ink);padding-bottom:2px}
svg.graph{display:block;width:100%;height:auto;background:#fff;border:1px solid var(--rule)}
svg text{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif}
.band{fill:#fff;stroke:#9aa3b0;stroke-width:1}
.st{fill:#eef1f5}
.sl{stroke:#a9b1bd;stroke-width:.7}
.sr{stroke:#7b8593;stroke-width:1.2}
.bt{font-size:12px;font-weight:700;fill:var(--ink)}
.sn{font-size:10.5px;text-anchor:end;fill:#2f3644}
.sc{font-size:10px;fill:var(--dim)}
.g10{stroke:#e3e6ea;stroke-width:.6;fill:none}
.g60{stroke:#aab2bd;stroke-width:1;fill:none}
.tl{font-size:10.5px;text-anchor:middle;fill:#2f3644;font-weight:600}
.tm{font-size:9px;text-anchor:middle;fill:var(--dim)}
.r{fill:none;stroke-linejoin:round;stroke-linecap:butt}
.r text{stroke:none;font-size:8.5px;font-weight:700}
.r circle{stroke:none}
.sp{stroke:var(--sp);color:var(--sp)}
.sf{stroke:var(--sf);color:var(--sf)}
.r text,.r circle{fill:currentColor}
.c0{stroke-width:2.3}
.c1{stroke-width:1.9;stroke-dasharray:9 2.5}
.c2{stroke-width:1.4}
.c3{stroke-width:1.7;stroke-dasharray:7 2 1.5 2}
.c4{stroke-width:1.7;stroke-dasharray:1.6 2.2}
.c5{stroke-width:1;stroke-dasharray:3.5 2.5}
.r .w{stroke-width:4;stroke-dasharray:none;opacity:.45}
.r .l{stroke-width:6.5;stroke-dasharray:none;opacity:.8}
.h{fill:currentColor;stroke:none;opacity:.55}
.ml{fill:#111;stroke:#fff;stroke-width:.8}
.mg{fill:#1f8a3b;stroke:#fff;stroke-width:.8}
.legend{display:flex;flex-wrap:wrap;gap:4px 22px;font-size:12px;margin:6px 0 0;align-items:center}
.legend div{display:flex;flex-wrap:wrap;gap:4px 14px}
.legend p{flex-basis:100%;margin:4px 0 0;color:#434b59;max-width:1100px}
.key{display:inline-flex;align-items:center;gap:5px}
.key svg{overflow:visible}
.cols{display:flex;flex-wrap:wrap;gap:0 34px;align-items:flex-start}
svg.chart{display:block;width:760px;max-width:100%;height:auto;background:#fff;border:1px solid var(--rule)}
.score{fill:none;stroke:var(--ink);stroke-width:1.8}
.start{stroke:#9aa3b0;stroke-dasharray:4 3;fill:none}
table{border-collapse:collapse;font-size:12.5px}
th{text-align:left;font-size:11px;text-transform:uppercase;letter-spacing:.04em;color:var(--dim);border-bottom:1.5px solid var(--ink);padding:3px 8px}
td{padding:2px 8px;border-bottom:1px solid #e7e9ee;white-space:nowrap}
td.n,th.n{text-align:right}
td.sym{font-family:"DejaVu Sans Mono",monospace;font-weight:700}
tr.rsp td.sym{color:var(--sp)}
tr.rsf td.sym{color:var(--sf)}
.neg{color:#a31515}
.pos{color:#1f7a35}
.dim{color:var(--dim)}
table.changes td:nth-child(3){white-space:normal}
@page{size:A4 landscape;margin:9mm}
@media print{
 body{background:#fff;padding:0;font-size:10px}
 header h1{font-size:15px}
 header .sub{margin:0 0 3px;font-size:9px}
 .facts{margin-bottom:2px;gap:2px 20px}
 .facts div b{display:inline;font-size:8px;margin-right:4px}
 .facts div span{font-size:10px}
 h2{font-size:11px;margin:6px 0 3px}
 section.graphs{break-after:page;break-inside:avoid}
 svg.graph{width:auto;max-width:100%;max-height:150mm;border:0;margin:0 auto}
 .legend{font-size:8px;gap:2px 14px}
 .legend p{font-size:7.5px;margin-top:2px;max-width:none}
 table{font-size:9px}
 tr{break-inside:avoid}
 h2{break-after:avoid}
}
)css";

}  // namespace

std::string renderShiftReport(const ShiftHistory& history, const ReportHeading& heading) {
    const LinePlan& plan = linePlan();
    std::vector<RunFacts> facts;
    facts.reserve(history.runs().size());
    for (const TrainRun& run : history.runs())
        facts.push_back(factsOf(plan, run));

    int lost = 0;
    int gained = 0;
    for (const ScoreChange& c : history.scoreChanges())
        (c.points < 0 ? lost : gained) += std::abs(c.points);
    int onLine = 0;
    int outside = 0;
    for (size_t r = 0; r < facts.size(); ++r) {
        if (history.runs()[r].left) continue;
        (facts[r].outsideAtEnd ? outside : onLine) += 1;
    }

    std::string out;
    out.reserve(64 * 1024 + history.runs().size() * 3000);
    // A shift run to its end shows the clock a minute past it; the shift ends at its end.
    const int lastMinute = std::min<int>(history.endMinute(), history.shiftEnd());
    std::string title = "Shift " + std::to_string(heading.seed) + ", " +
                        minuteText(history.startMinute()) + " to " + minuteText(lastMinute);
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>";
    appendHtml(out, title);
    out += "</title><style>";
    out += style;
    out += "</style></head><body><header><h1>";
    appendHtml(out, title);
    out += "</h1><p class=\"sub\">";
    if (!heading.continuedFrom.empty()) {
        out += "Continued from ";
        appendHtml(out, heading.continuedFrom);
        out += " at ";
        out += minuteText(history.startMinute());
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
    out += "</p><div class=\"facts\"><div><b>Outcome</b><span>";
    appendHtml(out, heading.outcome);
    out += "</span></div><div><b>Points</b><span>";
    appendHtml(out, heading.points);
    out += "</span> <span class=\"dim\">(";
    appendInt(out, lost);
    out += " lost and ";
    appendInt(out, gained);
    out += " gained in ";
    appendInt(out, static_cast<long long>(history.scoreChanges().size()));
    out += " changes)</span></div><div><b>Trains</b><span>";
    appendInt(out, static_cast<long long>(history.runs().size()));
    out += " runs; at the end ";
    appendInt(out, onLine);
    out += " on the line, ";
    appendInt(out, outside);
    out += " waiting outside</span></div></div></header>";

    out += "<section class=\"graphs\"><h2>Train graph</h2>";
    writeGraph(out, history, plan, facts);
    writeLegend(out);
    out += "</section><div class=\"cols\"><section><h2>Score through the shift</h2>";
    writeScoreChart(out, history);
    out += "</section></div><section><h2>Trains</h2>";
    writeRunsTable(out, history, facts);
    out += "</section><section><h2>Score changes</h2>";
    writeChanges(out, history);
    out += "</section>\n<script type=\"application/json\" id=\"shift-data\">";
    writeJson(out, history, heading, plan, facts);
    out += "</script>\n</body></html>\n";
    return out;
}

}  // namespace quillory
