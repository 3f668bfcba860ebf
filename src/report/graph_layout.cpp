/*
 * Turns the plan's bands into drawing coordinates and finds free room for text inside them.
 * layoutFor fixes the time scale and each band's top and bottom. LabelSpace refers to that Layout,
 * so the Layout must outlive it, and it remembers each clear box it hands out, so earlier calls to
 * place get the better spots. atMojave and pointNear look up single minutes of a run.
 */
#include "report/graph_layout.h"

#include <algorithm>

namespace quillory::report_page {

Layout layoutFor(const ShiftHistory& h, const LinePlan& plan) {
    Layout l;
    l.t0 = h.startMinute();
    // At least ten minutes wide, so Layout::x never divides by zero.
    l.t1 = std::max<int>(h.endMinute(), l.t0 + 10);
    double at = l.top + l.heading;
    for (const PlanBand& band : plan.bands) {
        l.bandTop.push_back(at);
        at += 2 * l.pad + band.length * l.unit;
        l.bandBottom.push_back(at);
        at += l.gap + l.heading;
    }
    l.width = l.left + l.plotWidth + l.right;
    // Takes back the step towards a further band, which leaves 22 below the last bandBottom.
    l.height = at - l.gap - l.heading + 22;
    return l;
}

bool atMojave(const LinePlan& plan, const TrainRun& run, size_t i) {
    const int block = run.minutes[i].block;
    // The range test comes first because block indexes plan.blocks.
    return block >= 1 && block <= blockCapacity && !onEntryTrack(run.minutes[i]) &&
           plan.blocks[static_cast<size_t>(block)].station == plan.mojave;
}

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

LabelSpace::Spot LabelSpace::place(int band, double x, double y, size_t chars) {
    const double w = charWidth * static_cast<double>(chars);
    const double left = layout.x(layout.t0) + 1;
    const double right = layout.x(layout.t1) - 1;
    const double top = layout.bandTop[static_cast<size_t>(band)] + 1;
    const double bottom = layout.bandBottom[static_cast<size_t>(band)] - 1;
    auto inside = [&](double at) { return std::clamp(at, left, std::max(left, right - w)); };
    const double dx = w + 4;
    // Tries all five heights before moving along: five characters are 33 wide, so dx is 37.
    for (double ax : {0.0, dx, -dx})
        for (double ay : {0.0, -height, height, -2 * height, 2 * height}) {
            const Box b{inside(x + ax), y + ay - height + 2, inside(x + ax) + w, y + ay + 2};
            if (b.y1 < top || b.y2 > bottom) continue;
            bool clear = true;
            for (const Box& o : boxes)
                if (b.x1 < o.x2 && o.x1 < b.x2 && b.y1 < o.y2 && o.y1 < b.y2) {
                    clear = false;
                    break;
                }
            if (clear) {
                boxes.push_back(b);
                return {b.x1, y + ay, true};
            }
        }
    // This box is not remembered, so later symbols may overlap it.
    return {inside(x), std::clamp(y, top + height - 2, bottom - 2), false};
}

}  // namespace quillory::report_page
