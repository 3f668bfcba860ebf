/*
 * Builds a list of the trains due on the route and writes it to a file when the player answers Y.
 * offerDispatchersList asks, then writeDispatchersList settles the name, has dispatchersListText
 * build the whole text in memory and hands it to game.files in one call. The times come from the
 * shared generator game.random, so the order in which trains are visited is part of the result:
 * reordering the loops gives trains other times, and an added or dropped draw shifts those that
 * follow.
 */
#include "records/dispatchers_list.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/primitives.h"
#include "platform/files.h"
#include "records/write_failure.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

constexpr const char* offerTitle = "Traffic Control - Tehachapi route, 1965";
constexpr const char* question = "Do you want to create a Dispatcher's List file (";
constexpr const char* lineEnd = "\r\n";
constexpr size_t nameLength = 11;

// The entry points whose arrivals are listed, in the order of the list.
constexpr std::array<int, 6> listedEntryPoints{1, 2, 9, 10, 11, 12};

// The work trains of the Woodford siding; at most one runs in a shift.
constexpr int westboundWorkTrain = 28;
constexpr int eastboundWorkTrain = 29;

// By TrainClass: passenger, priority, manifest, coal, work train, light helpers.
constexpr std::array<const char*, 6> classText{
    "Passenger  ", "Priority   ", "Manifest   ", "Coal       ", "Work train ", "Helpers    ",
};

// Zero means no helpers, a positive value helpers, a negative one helpers at times. Each text
// fills eleven characters so that the class text after it lines up.
const char* helpersText(int helpersFrom) {
    if (helpersFrom == 0) return "No         ";
    return helpersFrom > 0 ? "Yes        " : "Sometimes  ";
}

std::string terminalName(const Railway& railway, int terminal) {
    if (terminal < 1 || terminal > terminalCapacity) return "";
    return railway.terminals[static_cast<size_t>(terminal)].name;
}

// A class beyond the table gives eleven blanks, which keeps the columns in place. The cast turns a
// negative value into a huge one, so one comparison covers both ends.
const char* classOf(const Train& t) {
    const auto k = static_cast<size_t>(t.trainClass);
    return k < classText.size() ? classText[k] : "           ";
}

// Keeps the drawn time with its train, because each call of listedTime draws again and could give
// the train another time.
struct Listed {
    int train;
    int time;
};

void addLine(std::string& out, const std::string& line) {
    out += line;
    out += lineEnd;
}

std::string trainLine(const Railway& railway, const Listed& l) {
    const Train& t = railway.train(l.train);
    return clockText(l.time) + "   " + t.symbol + "  " + helpersText(t.helpersFrom) + classOf(t) +
           terminalName(railway, t.origin) + " to " + terminalName(railway, t.destination);
}

void addArrivals(Office& game, std::string& out, int entryPoint) {
    const Railway& railway = game.railway;
    const EntryPoint& e = railway.entryPoints[static_cast<size_t>(entryPoint)];
    addLine(out, "Arrivals from " + e.longName);
    addLine(out, "Time   Train  Helpers?   Description  ");
    // Trains of the evening before and trains that do not run are not listed.
    std::vector<Listed> listed;
    // Train numbers start at 1, and trainCapacity bounds the index. The schedTime test comes
    // before listedTime, so a train left out costs no draw.
    for (int t = std::max<int>(e.firstTrain, 1); t <= e.lastTrain && t <= trainCapacity; ++t)
        if (railway.train(t).schedTime > 0) listed.push_back({t, listedTime(game, t)});
    // Equal listed times keep the order of the roster.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.time < b.time; });
    for (const Listed& l : listed)
        addLine(out, trainLine(railway, l));
    if (listed.empty()) addLine(out, "None");
    addLine(out, "");
}

void addWorkTrain(Office& game, std::string& out, int train, const char* description,
                  const char* work) {
    const int time = listedTime(game, train);
    addLine(out, clockText(time) + "   " + game.railway.train(train).symbol + description);
    addLine(out, std::string(14, ' ') + work);
}

void addOtherWorkings(Office& game, std::string& out) {
    addLine(out, "Other workings");
    addLine(out, "Time   Train  Description  ");
    bool any = false;
    if (game.railway.train(westboundWorkTrain).schedTime != 0) {
        addWorkTrain(game, out, westboundWorkTrain, "  Work train Woodford to Bakersfield.",
                     "This train does track work at Rowen and Cliff.");
        any = true;
    }
    if (game.railway.train(eastboundWorkTrain).schedTime != 0) {
        addWorkTrain(game, out, eastboundWorkTrain, "  Work train Woodford to Mojave.",
                     "This train does track work at Marcel.");
        any = true;
    }
    if (!any) addLine(out, "None");
    addLine(out, "");
}

void showCreated(Office& game, const std::string& name) {
    clearMessageLine(game);
    game.screen.setBackground(2);
    game.screen.setTextColour(0);
    game.screen.write("Print file " + name + " created in current directory");
    delayMs(game, 3000);
    clearMessageLine(game);
}

void writeDispatchersList(Office& game) {
    // A short suffix is padded with blanks, which are no part of the name on disk.
    const std::string name = diskName(dispatchersListName(game.names));
    // The name is settled first because the list quotes it in its second line.
    const std::string text = dispatchersListText(game, name);
    if (!game.files.replace(name, text)) {
        showWriteFailure(game);
        return;
    }
    showCreated(game, name);
}

}  // namespace

// A stem of four letters and a suffix of three come to 4 + 4 + 3 = 11 and just fit; a longer stem
// pushes the end of the suffix off.
std::string dispatchersListName(const FileNames& state) {
    return (state.fileStem + "PRT." + state.fileSuffix).substr(0, nameLength);
}

int listedTime(Office& game, int train) {
    const Train& t = game.railway.train(train);
    const int r = game.random(60);
    // With an expected time of 605 and a draw of 17, 605 + 17 - 30 = 592, and the integer division
    // and multiplication cut it to 590. Division rounds toward zero, so a sum of -5 gives 0.
    return (expectedTime(t) + r - 30) / 10 * 10;
}

std::string dispatchersListText(Office& game, const std::string& name) {
    std::string out;
    addLine(out, "Dispatcher's List for Tehachapi route, 1965");
    addLine(out, "Saved as file " + name);
    addLine(out, "");
    for (int e : listedEntryPoints)
        addArrivals(game, out, e);
    addLine(out, "");
    addLine(out, "");
    addOtherWorkings(game, out);
    return out;
}

void offerDispatchersList(Office& game) {
    char answer = ' ';
    // Any answer but Y or N shows the title and the question again; endYesNo runs once, before the
    // file is written.
    do {
        showTitle(game, offerTitle);
        answer = askYesNoOnce(game, question);
    } while (answer != 'Y' && answer != 'N');
    endYesNo(game);
    if (answer == 'Y') writeDispatchersList(game);
}

}  // namespace quillory
