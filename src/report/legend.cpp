// The train graph's legend, drawn with the graph's own styles.
#include "report/escape.h"
#include "report/page_sections.h"

namespace quillory::report_page {

namespace {

using namespace report_text;

// Draws a 38 by 12 sample line followed by its label. cls goes into the class attribute as given,
// after the "r" that each sample has, so it must be plain class names such as "sp c2"; only the
// label passes through appendHtml.
void swatch(std::string& out, std::string_view cls, std::string_view label, bool heavy = false) {
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"38\" "
           "height=\"12\" viewBox=\"0 0 38 12\"><g class=\"r ";
    out += cls;
    out += "\"><path d=\"M1,6 H37\"/>";
    // These come after the thin line because SVG paints later shapes on top; they meet at x 19,
    // half the sample each.
    if (heavy) out += "<path class=\"w\" d=\"M1,6 H19\"/><path class=\"l\" d=\"M19,6 H37\"/>";
    out += "</g></svg>";
    appendHtml(out, label);
    out += "</span>";
}

}  // namespace

// The inner divs make three groups: railroads, train classes, and marks. Each is closed before the
// next opens, and the outer div is closed only after the paragraph.
void writeLegend(std::string& out) {
    out += "<div class=\"legend\"><div>";
    swatch(out, "sp c2", "SP");
    swatch(out, "sf c2", "SF");
    out += "</div><div>";
    // The number serves both as the colour class, c0 to c5, and as the index into classNames, so
    // the two must keep the same order.
    for (int c = 0; c < 6; ++c)
        swatch(out, "sp c" + std::to_string(c), classNames[static_cast<size_t>(c)]);
    out += "</div><div>";
    swatch(out, "sp c2", "waiting for orders, then beyond the allowance", true);
    // Each diamond is drawn from its top corner with relative steps: from (6,1.5) through
    // (10.5,6), (6,10.5) and (1.5,6).
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" "
           "height=\"12\" viewBox=\"0 0 24 12\"><path class=\"ml\" d=\"M6,1.5 l4.5,4.5 "
           "-4.5,4.5 -4.5,-4.5z\"/><path class=\"mg\" d=\"M18,1.5 l4.5,4.5 -4.5,4.5 "
           "-4.5,-4.5z\"/></svg>points lost, gained</span>";
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" "
           "height=\"12\" viewBox=\"0 0 30 12\"><rect class=\"h sp\" x=\"2\" y=\"4\" "
           "width=\"26\" height=\"4\"/></svg>held outside: its first block was taken</span>";
    out += "<span class=\"key\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
           "height=\"12\" viewBox=\"0 0 16 12\"><circle class=\"mc\" cx=\"8\" cy=\"6\" "
           "r=\"4.5\"/></svg>where the points went: the trouble began</span>";
    // This text describes rules that buildPlan and graphPoint carry out, so a change to them has
    // to be matched here.
    out += "</div><p>Time runs across; the stations of each line run down the side, spaced "
           "by the minutes an eastbound manifest train (speed class 3) takes between them on "
           "the main line, so that such a train runs at an even slope. A station counts with "
           "its first track and is drawn as the shaded strip that track takes; a train "
           "standing there is drawn on its middle line. The Bakersfield yards, Sanborn, Wash, "
           "Ravenna and Chaffee are rows of their own. Beyond Mojave the line forks: each "
           "branch is a band of its own, headed by Mojave. A line slopes while its train "
           "runs, lies flat while it stands, and breaks off while it is off the line. Its "
           "symbol stands where the line begins and again along it.</p>"
           "</div>";
}

}  // namespace quillory::report_page
