/*
 * Turns the disruption number of each entry point into a line of text by joining two tables, one
 * indexed by disruption type and the other by entry point. It writes from wherever showTitle
 * leaves the cursor and moves on by newLine alone, so the title has to come first.
 */
#include "display/traffic_report.h"

#include <array>
#include <string>

#include "display/primitives.h"
#include "model/line_title.h"

namespace quillory {

namespace {

// By disruption type 1 to 3.
constexpr std::array<const char*, 4> disruptionWords{
    {"", "Minor derailment ", "Signal failure ", "Maintenance work "}};

// Where each line that can be disrupted is held up (index: entry point).
constexpr std::array<const char*, 13> disruptionPlaces{
    {"", "on SP west of Bakersfield", "on SF west of Bakersfield", "", "", "", "", "", "",
     "on SF in Mojave area", "", "on SP in Soledad Canyon", ""}};

}  // namespace

void drawTrafficReport(Scene& game) {
    const Railway& railway = game.railway;
    Screen& screen = game.screen;
    showTitle(game, "  " + std::string(lineTitle) + "  ");
    screen.setTextColour(game.scheme.reportColour);
    screen.write("Traffic report from previous shift");
    screen.newLine();
    screen.newLine();
    screen.setTextColour(game.scheme.trackColour);
    bool anyReported = false;
    for (int e = 1; e <= railway.entryPointCount; ++e) {
        const int disruption = railway.entryPoints[static_cast<size_t>(e)].disruption;
        // Numbers outside 1 to 3 have no wording and count as no disruption; the test also keeps
        // the index inside disruptionWords.
        if (disruption < 1 || disruption > 3) continue;
        screen.write(disruptionWords[static_cast<size_t>(disruption)]);
        screen.write(disruptionPlaces[static_cast<size_t>(e)]);
        screen.newLine();
        anyReported = true;
    }
    // Stands in for the list when the loop wrote no line, so the report is never blank under its
    // heading.
    if (!anyReported) screen.write("No problems reported");
}

}  // namespace quillory
