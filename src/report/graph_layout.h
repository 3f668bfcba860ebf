#pragma once
#include <cstddef>
#include <vector>

#include "history/shift_history.h"
#include "report/line_plan.h"
#include "report/run_facts.h"

// Where things stand on the train graph: the time across, the bands down the side, and
// the room the trains' symbols take.
namespace quillory::report_page {

struct Layout {
    int t0 = 0;
    int t1 = 1;
    double left = 124;
    double plotWidth = 1350;
    double right = 46;
    double top = 10;
    double unit = 3;  // per manifest minute down the side
    double pad = 10;
    double heading = 30;  // above a band: its title, and the times under it
    double gap = 16;      // between one band and the heading of the next
    std::vector<double> bandTop;
    std::vector<double> bandBottom;
    double width = 0;
    double height = 0;

    double x(int minute) const { return left + (minute - t0) * plotWidth / (t1 - t0); }
    double y(int band, double pos) const {
        return bandTop[static_cast<size_t>(band)] + pad + pos * unit;
    }
};

Layout layoutFor(const ShiftHistory& h, const LinePlan& plan);

// Whether the run's minute i is at Mojave (on the main band), where the branches fork.
bool atMojave(const LinePlan& plan, const TrainRun& run, size_t i);

// The run's point at a minute, or the nearest one on the line before it (or after it).
const GraphPoint* pointNear(const TrainRun& run, const RunFacts& f, int minute, int* at);

// Where the trains' symbols stand, so that one never hides another nor runs out of its
// band: a symbol that would moves up or down a line, or along, a few times before it
// gives up. A symbol stands inside the plot, clear of the place codes beside it.
struct LabelSpace {
    static constexpr double charWidth = 6.6;  // of the symbols' font, bold 10 px
    static constexpr double height = 10;
    struct Box {
        double x1, y1, x2, y2;
    };
    struct Spot {
        double x;
        double y;  // the text's baseline
        bool clear;
    };
    explicit LabelSpace(const Layout& l) : layout(l) {}

    // The spot nearest (x, y) in the band where a symbol of `chars` characters hides
    // nothing, taken; or (x, y) kept inside the plot, not taken, when there is none.
    Spot place(int band, double x, double y, size_t chars);

    const Layout& layout;
    std::vector<Box> boxes;
};

}  // namespace quillory::report_page
