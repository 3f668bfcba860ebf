#include "report/svg_pieces.h"

#include <cmath>

#include "report/escape.h"

namespace quillory::report_page {

using report_text::appendTenths;

void appendPoint(std::string& out, double x, double y) {
    appendTenths(out, x);
    out += ',';
    appendTenths(out, y);
}

void Polyline::add(double x, double y) {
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

void Polyline::write(std::string& out) const {
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) out += ' ';
        appendTenths(out, pts[i].first / 10.0);
        out += ',';
        appendTenths(out, pts[i].second / 10.0);
    }
}

void Overlay::add(double x1, double y1, double x2, double y2) {
    if (d.empty() || std::abs(x1 - lastX) > 0.01 || std::abs(y1 - lastY) > 0.01) {
        d += d.empty() ? "M" : " M";
        appendPoint(d, x1, y1);
    }
    d += " L";
    appendPoint(d, x2, y2);
    lastX = x2;
    lastY = y2;
}

}  // namespace quillory::report_page
