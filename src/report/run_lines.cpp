// One run on the train graph.
#include <algorithm>

#include "report/escape.h"
#include "report/graph_layout.h"
#include "report/page_sections.h"
#include "report/svg_pieces.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

void openGroup(std::string& out, const TrainRun& run, int runIndex) {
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
}

// The line: one polyline for each stretch on one band, the symbol where each begins. A
// train that passes Mojave into or out of a band beyond it is drawn to the Mojave line at
// the head of that band.
class LineWriter {
  public:
    LineWriter(std::string& out, const LinePlan& plan, const Layout& l, const TrainRun& run,
               LabelSpace& labelSpace)
        : out_(out), plan_(plan), l_(l), run_(run), labelSpace_(labelSpace) {}

    void write(const RunFacts& f) {
        for (size_t i = 0; i < run_.minutes.size(); ++i) {
            const GraphPoint& p = f.points[i];
            const int minute = run_.first + static_cast<int>(i);
            if (p.band < 0) {
                flush();
                band_ = -1;
                continue;
            }
            if (p.band != band_) changeBand(i, minute, p);
            line_.add(l_.x(minute), l_.y(band_, p.pos));
            if (minute - labelledAt_ >= repeatEvery &&
                label(l_.x(minute), l_.y(band_, p.pos), false))
                labelledAt_ = minute;
        }
        flush();
    }

    const std::string& labels() const { return labels_; }

  private:
    void changeBand(size_t i, int minute, const GraphPoint& p) {
        const bool follows = band_ >= 0 && i > 0;
        if (follows && atMojave(plan_, run_, i)) addJunction(band_, minute);
        flush();
        if (follows && atMojave(plan_, run_, i - 1)) addJunction(p.band, minute - 1);
        band_ = p.band;
        // The train's symbol where its line begins, and again along it.
        const double lx = line_.pts.empty() ? l_.x(minute) : line_.pts[0].first / 10.0;
        const double ly = line_.pts.empty() ? l_.y(band_, p.pos) : line_.pts[0].second / 10.0;
        label(lx, ly, true);
        labelledAt_ = minute;
    }

    // The point on Mojave's line at the head of `band`, at `minute`.
    void addJunction(int band, int minute) {
        const int j = plan_.bands[static_cast<size_t>(band)].junction;
        if (j >= 0)
            line_.add(l_.x(minute), l_.y(band, plan_.stations[static_cast<size_t>(j)].mid()));
    }

    // The symbol beside the point (lx, ly) of the line, where it hides no other; where
    // there is no such room, only if `always`.
    bool label(double lx, double ly, bool always) {
        const LabelSpace::Spot spot = labelSpace_.place(band_, lx + 2, ly - 3, run_.symbol.size());
        if (!spot.clear && !always) return false;
        labels_ += "<text x=\"";
        appendTenths(labels_, spot.x);
        labels_ += "\" y=\"";
        appendTenths(labels_, spot.y);
        labels_ += "\">";
        appendHtml(labels_, run_.symbol);
        labels_ += "</text>";
        return true;
    }

    void flush() {
        if (line_.pts.size() >= 2) {
            out_ += "<polyline points=\"";
            line_.write(out_);
            out_ += "\"/>";
        } else if (line_.pts.size() == 1) {
            out_ += "<circle r=\"1.6\" cx=\"";
            appendTenths(out_, line_.pts[0].first / 10.0);
            out_ += "\" cy=\"";
            appendTenths(out_, line_.pts[0].second / 10.0);
            out_ += "\"/>";
        }
        line_.pts.clear();
    }

    std::string& out_;
    const LinePlan& plan_;
    const Layout& l_;
    const TrainRun& run_;
    LabelSpace& labelSpace_;
    Polyline line_;
    int band_ = -1;
    std::string labels_;
    // The symbol stands again along a line every so many minutes, so that a train can be
    // followed across the whole shift.
    static constexpr int repeatEvery = 90;
    int labelledAt_ = 0;
};

// Minutes waiting for orders, heavier; beyond the train's allowance, heavier still.
void writeWaiting(std::string& out, const Layout& l, const TrainRun& run, const RunFacts& f) {
    Overlay wait;
    Overlay lost;
    for (size_t i = 0; i + 1 < run.minutes.size(); ++i) {
        const GraphPoint& a = f.points[i];
        const GraphPoint& b = f.points[i + 1];
        if (a.band < 0 || a.band != b.band) continue;
        if (!waitedThrough(run.minutes[i], run.minutes[i + 1])) continue;
        const int minute = run.first + static_cast<int>(i);
        Overlay& o = run.minutes[i + 1].allowance < 0 ? lost : wait;
        o.add(l.x(minute), l.y(a.band, a.pos), l.x(minute + 1), l.y(b.band, b.pos));
    }
    for (const auto& [cls, o] :
         {std::pair<const char*, const Overlay*>{"w", &wait}, {"l", &lost}}) {
        if (o->d.empty()) continue;
        out += "<path class=\"";
        out += cls;
        out += "\" d=\"";
        out += o->d;
        out += "\"/>";
    }
}

// Minutes held outside, from minute i to j of the run: a bar at the edge, beside the place
// the train waits to enter.
void writeHeldBar(std::string& out, const LinePlan& plan, const Layout& l, const TrainRun& run,
                  size_t i, size_t j) {
    const int into = entryTrackLeadsTo(run.minutes[i].block);
    const BlockPlace& place = plan.blocks[static_cast<size_t>(into)];
    if (into == 0 || place.band < 0) return;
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

void writeHeld(std::string& out, const LinePlan& plan, const Layout& l, const TrainRun& run) {
    const size_t n = run.minutes.size();
    for (size_t i = 0; i < n; ++i) {
        if (run.minutes[i].state != RunState::HeldOutside) continue;
        size_t j = i;
        while (j + 1 < n && run.minutes[j + 1].state == RunState::HeldOutside)
            ++j;
        writeHeldBar(out, plan, l, run, i, j);
        i = j;
    }
}

}  // namespace

void writeRun(std::string& out, const LinePlan& plan, const Layout& l, const TrainRun& run,
              const RunFacts& f, int runIndex, LabelSpace& labelSpace) {
    openGroup(out, run, runIndex);
    LineWriter line(out, plan, l, run, labelSpace);
    line.write(f);
    writeWaiting(out, l, run, f);
    writeHeld(out, plan, l, run);
    out += line.labels();
    out += "</g>";
}

}  // namespace quillory::report_page
