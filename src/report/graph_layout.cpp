#include "report/graph_layout.h"

#include <algorithm>

namespace quillory::report_page {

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

bool atMojave(const LinePlan& plan, const TrainRun& run, size_t i) {
    const int block = run.minutes[i].block;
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

double LabelSpace::place(double x, double y, size_t chars) {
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

}  // namespace quillory::report_page
