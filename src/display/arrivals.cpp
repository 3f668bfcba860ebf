/*
 * Builds the arrivals screen afresh from a fixed table: each entry goes to the drawing method for
 * its kind, which looks at the railway, decides whether there is anything to tell and answers
 * whether it wrote its line. If none of them wrote anything, a single "None" appears instead. The
 * methods place the cursor and set the colours themselves and go back to the normal colours after
 * writing, so the lines do not depend on each other.
 */
#include "display/arrivals.h"

#include <string>
#include <string_view>

#include "display/primitives.h"
#include "display/status_line.h"
#include "model/arrivals.h"
#include "model/place_codes.h"
#include "model/roster_table.h"

namespace quillory {

namespace {

constexpr int detailsColumn = 50;
// The limit itself counts as soon: at minute 600 a train expected at 604 gets the alert colour,
// one expected at 605 the highlight colour.
constexpr int dueSoon = 4;  // minutes

enum class Line : uint8_t { Entry, WorkTrain, Helpers };

// One line of the screen: its row, what is looked at (for an entry line the place of its
// entry point in listedEntryPoints, else a block) and the place it names.
struct ArrivalLine {
    int row;
    Line kind;
    int where;
    std::string_view place;
};

// The rows are fixed and used once each, so a line that is not drawn leaves its row blank and
// nothing moves up. The work train line has no place because its text names Woodford itself.
constexpr ArrivalLine arrivalLines[] = {
    {5, Line::Entry, 0, "SP eastbound arrival at Bakersfield"},
    {6, Line::Entry, 1, "SF eastbound arrival at Bakersfield"},
    {10, Line::WorkTrain, blk::WFH, ""},
    {11, Line::Helpers, blk::TEH, "Tehachapi"},
    {12, Line::Helpers, blk::SU3, "Summit"},
    {14, Line::Entry, 2, "Lone Pine branch arrival at Chaffee"},
    {15, Line::Entry, 3, "SF westbound arrival at Sanborn"},
    {17, Line::Entry, 4, "SP westbound arrival at Ravenna"},
};

// Every listed entry point has its line, in the order of the list.
constexpr bool linesFollowTheList() {
    // Counts the entry lines as they pass: the first must look at place 0, the next at 1 and so
    // on. The comparison at the end also stops the build if listedEntryPoints has more places than
    // there are entry lines.
    size_t next = 0;
    for (const ArrivalLine& line : arrivalLines)
        if (line.kind == Line::Entry && line.where != static_cast<int>(next++)) return false;
    return next == listedEntryPoints.size();
}
static_assert(linesFollowTheList());

bool isWorkTrainOfRoster(int train) { return train == firstWorkTrain || train == secondWorkTrain; }

// Appends the text to the line, filled with blanks to the width.
void appendPadded(std::string& line, std::string_view text, size_t width) {
    // Text longer than the width is kept whole and pushes what follows to the right.
    line.append(text);
    if (text.size() < width) line.append(width - text.size(), ' ');
}

std::string terminalCode(const Railway& railway, int terminal) {
    // A number outside the table gives an empty code, which writeTimedDetails pads to three
    // blanks, so that the dash and the time keep their columns.
    if (terminal < 1 || terminal > terminalCapacity) return "";
    return railway.terminals[static_cast<size_t>(terminal)].code;
}

void writeText(Scene& game, int column, int row, std::string_view text) {
    setNormalColours(game);
    game.screen.gotoXY(column, row);
    game.screen.write(text);
}

// The details of a timed line: symbol, origin and destination codes and the time, in
// the label colours, lit by how soon the train is due where the display has colour.
void writeTimedDetails(Scene& game, int row, int train, int expected, std::string_view due) {
    const Railway& railway = game.railway;
    const Train& t = railway.train(train);
    setLabelColours(game);
    game.screen.gotoXY(detailsColumn, row);
    // Without colour the label colours stay in force, and only the time tells how soon the train
    // is due.
    if (game.scheme.colourDisplay)
        game.screen.setTextColour(expected > railway.timeNow + dueSoon ? game.scheme.highlightColour
                                                                       : game.scheme.alertColour);
    std::string details = " ";
    appendPadded(details, t.symbol, 5);
    details += ' ';
    appendPadded(details, terminalCode(railway, t.origin), 3);
    details += '-';
    appendPadded(details, terminalCode(railway, t.destination), 3);
    details += ' ';
    game.screen.write(details);
    game.screen.write(due);
    writeClock(game, shownTime(expected, railway.timeNow));
    game.screen.write("  ");
    setNormalColours(game);
}

bool drawEntryLine(Scene& game, const ArrivalLine& line) {
    const ExpectedArrival arrival =
        expectedArrival(game.railway, listedEntryPoints[static_cast<size_t>(line.where)]);
    // Train 0 stands for no arrival; returning before anything is written keeps the row blank.
    if (arrival.train == 0) return false;
    writeText(game, 1, line.row, "Next ");
    game.screen.write(line.place);
    writeTimedDetails(game, line.row, arrival.train, arrival.expected, "expected ");
    return true;
}

bool drawWorkTrainLine(Scene& game, const ArrivalLine& line) {
    const Railway& railway = game.railway;
    const int t = railway.block(line.where).train;
    if (!isWorkTrainOfRoster(t)) return false;
    const int x = expectedTime(railway.train(t));
    // Only the far end is limited: a work train whose time has already passed is still listed.
    if (x > railway.timeNow + arrivalsLookAhead) return false;
    writeText(game, 1, line.row, "Work train ready at Woodford");
    writeTimedDetails(game, line.row, t, x, "exp dept ");
    return true;
}

// Listed whenever the block records a light-helpers train, whatever its state.
bool drawHelpersLine(Scene& game, const ArrivalLine& line) {
    const Railway& railway = game.railway;
    const int t = railway.block(line.where).train;
    // The test for 0 comes first, so that an empty block never leads to a train being looked up.
    if (t == 0 || railway.train(t).trainClass != TrainClass::LightHelpers) return false;
    writeText(game, 1, line.row, "Helper set available at ");
    game.screen.write(line.place);
    setLabelColours(game);
    game.screen.gotoXY(detailsColumn, line.row);
    std::string symbol = " ";
    appendPadded(symbol, railway.train(t).symbol, 5);
    game.screen.write(symbol);
    setNormalColours(game);
    return true;
}

bool drawArrivalLine(Scene& game, const ArrivalLine& line) {
    switch (line.kind) {
    case Line::Entry:
        return drawEntryLine(game, line);
    case Line::WorkTrain:
        return drawWorkTrainLine(game, line);
    case Line::Helpers:
        return drawHelpersLine(game, line);
    }
    return false;
}

}  // namespace

void drawArrivalsScreen(Scene& game) {
    setNormalColours(game);
    game.screen.clear();
    drawStatusLine(game);
    setNormalColours(game);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.gotoXY(1, 3);
    game.screen.write("Arrivals/departures expected within the next hour");
    bool noneListed = true;
    for (const ArrivalLine& line : arrivalLines)
        if (drawArrivalLine(game, line)) noneListed = false;
    if (noneListed) {
        setNormalColours(game);
        game.screen.setTextColour(game.scheme.infoColour);
        game.screen.gotoXY(39, 10);
        game.screen.write("None");
    }
    setNormalColours(game);
}

}  // namespace quillory
