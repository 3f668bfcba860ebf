#pragma once
#include <string>
#include <utility>
#include <vector>

// The pieces the page's SVG is written with, in tenths of a unit.
namespace quillory::report_page {

void appendPoint(std::string& out, double x, double y);

// A polyline without the points that lie on a straight run between their neighbours.
struct Polyline {
    std::vector<std::pair<long long, long long>> pts;  // tenths

    void add(double x, double y);
    void write(std::string& out) const;
};

// A heavier stroke over part of a line: straight pieces, joined where they meet.
struct Overlay {
    std::string d;
    double lastX = -1;
    double lastY = -1;
    void add(double x1, double y1, double x2, double y2);
};

}  // namespace quillory::report_page
