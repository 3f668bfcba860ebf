/*
 * Builds SVG coordinate text in tenths of a unit. Polyline gathers whole points and writes them
 * out later, while Overlay appends path text straight away, joining segments that meet. Both
 * format into a stack buffer before appending to the string.
 */
#include "report/svg_pieces.h"

#include <cmath>

#include "report/escape.h"

namespace quillory::report_page {

using report_text::putTenths;
using report_text::roundHalfAway;

void appendPoint(std::string& out, double x, double y) {
    char buffer[2 * report_text::tenthsRoom];
    char* at = putTenths(buffer, roundHalfAway(x * 10));
    *at++ = ',';
    at = putTenths(at, roundHalfAway(y * 10));
    out.append(buffer, static_cast<size_t>(at - buffer));
}

void Polyline::add(double x, double y) {
    const std::pair<long long, long long> p{roundHalfAway(x * 10), roundHalfAway(y * 10)};
    if (!pts.empty() && pts.back() == p) return;
    if (pts.size() >= 2) {
        const auto& a = pts[pts.size() - 2];
        const auto& b = pts.back();
        // Compares slopes by cross product, exact because the points are integers. After (0,0) and
        // (10,10), the point (20,20) gives 100 on both sides and replaces the last point instead
        // of adding one.
        if ((b.first - a.first) * (p.second - b.second) ==
            (b.second - a.second) * (p.first - b.first)) {
            pts.back() = p;
            return;
        }
    }
    pts.push_back(p);
}

void Polyline::write(std::string& out) const {
    // The points go out a few hundred characters at a time.
    constexpr size_t perPoint = 2 * report_text::tenthsRoom + 2;
    char buffer[16 * perPoint];
    char* at = buffer;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Empties the buffer unless a whole further point, with its separators, is sure to fit.
        if (at + perPoint > buffer + sizeof buffer) {
            out.append(buffer, static_cast<size_t>(at - buffer));
            at = buffer;
        }
        if (i > 0) *at++ = ' ';
        at = putTenths(at, pts[i].first);
        *at++ = ',';
        at = putTenths(at, pts[i].second);
    }
    out.append(buffer, static_cast<size_t>(at - buffer));
}

void Overlay::add(double x1, double y1, double x2, double y2) {
    char buffer[4 + 4 * report_text::tenthsRoom];
    char* at = buffer;
    // A new subpath starts only where the segment does not begin at the previous end; an empty
    // path short-circuits before lastX is read.
    if (d.empty() || std::abs(x1 - lastX) > 0.01 || std::abs(y1 - lastY) > 0.01) {
        if (!d.empty()) *at++ = ' ';
        *at++ = 'M';
        at = putTenths(at, roundHalfAway(x1 * 10));
        *at++ = ',';
        at = putTenths(at, roundHalfAway(y1 * 10));
    }
    *at++ = ' ';
    *at++ = 'L';
    at = putTenths(at, roundHalfAway(x2 * 10));
    *at++ = ',';
    at = putTenths(at, roundHalfAway(y2 * 10));
    d.append(buffer, static_cast<size_t>(at - buffer));
    lastX = x2;
    lastY = y2;
}

}  // namespace quillory::report_page
