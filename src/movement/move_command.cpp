#include "movement/move_command.h"

#include <array>
#include <string>
#include <string_view>

#include "display/primitives.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "movement/reservation.h"
#include "movement/route_rules.h"
#include "movement/train_info.h"
#include "records/points.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

constexpr std::string_view notPossible = "That isn't possible";

// Stations named by the rules below.
constexpr int tehachapiStation = 79;
constexpr int summitStation = 85;

// A station where a train with work there must stop: a move that jumps from the blocks
// below `lowest` to those above `highest`, or back, passes it by.
struct WorkPlace {
    int station;
    int lowest;
    int highest;
    std::string_view refusal;
};
constexpr std::array<WorkPlace, 3> workPlaces{{
    {53, blk::CL1, blk::CL2, "This train has work to do at Cliff"},
    {57, blk::RO1, blk::RO2, "This train has work to do at Rowen"},
    {70, blk::MCW, blk::MC1, "This train has work to do at Marcel"},
}};

// Tracks that are always a wrong route for a train leaving by the given entry point.
struct WrongTrack {
    int entryPoint;
    int first;
    int last;
};
constexpr std::array<WrongTrack, 6> wrongTracks{{
    {1, blk::bsf, blk::bsf},
    {2, blk::bsp, blk::bsp},
    {9, blk::sn + 1, blockCapacity},
    {11, blk::sn, blk::sn},
    {11, blk::PD2, blk::PD2},
    {11, blk::ws, blk::ws},
}};

// The light-helpers train numbers of each railway.
struct TrainRange {
    int first;
    int last;
};
constexpr TrainRange spLightHelpers{31, 36};
constexpr TrainRange sfLightHelpers{37, 41};

bool isSwitchBox(int id) { return id == switchToWestBox || id == switchToEastBox; }
bool isBlock(const GameState& state, int id) { return id >= 1 && id <= state.blockCount; }
bool isSummitHelperTrack(int b) { return b == blk::SU2 || b == blk::SU3; }
int stationOf(const GameState& state, int b) { return state.block(b).station; }

void switchScreen(Game& game) {
    game.state.currentScreen = !game.state.currentScreen;
    setNormalColours(game);
    hidePointer(game);
    game.screen.clear();
    showPointer(game);
}

// Asks for a place: a block, a switch box, or 0 when the command is to end (nothing typed,
// a click on no place, or "No such place"). At "Move to: " (`from` given) a click on the
// start place again is not an answer.
int askPlace(Game& game, std::string_view prompt, int from) {
    GameState& s = game.state;
    for (;;) {
        clearMessageLine(game);
        writeHighlighted(game, prompt);
        // The click that opened the dialog names the start place; one beside every
        // place only opened it.
        if (from == 0 && clickWaiting(game) && regionAt(s, placeScreen(s)) == 0) consumeClick(game);
        waitForKeyOrClick(game, -1);
        if (clickWaiting(game)) {
            const int place = regionAt(s, placeScreen(s));
            consumeClick(game);
            if (from != 0 && place == from) continue;
            return place;
        }
        const std::string text = readPlaceText(game);
        clearMessageLine(game);
        if (text.empty()) return 0;
        if (text.size() >= 4) continue;
        const int place = lookupPlace(s, text);
        if (place == 0) showError(game, "No such place");
        return place;
    }
}

bool passesWorkPlaces(Game& game, const Train& t, int from, int to) {
    for (const WorkPlace& w : workPlaces) {
        if (t.workStop[0] != w.station && t.workStop[1] != w.station) continue;
        const bool passesBy =
            (from > w.highest && to < w.lowest) || (from < w.lowest && to > w.highest);
        if (passesBy) {
            showError(game, w.refusal);
            return false;
        }
    }
    return true;
}

bool isWrongRoute(const GameState& s, int from, int to) {
    const int fromStation = stationOf(s, from);
    const int toStation = stationOf(s, to);
    if (isEastbound(s, from) ? toStation < fromStation : toStation > fromStation) return true;
    const int destEP = destinationEntryPoint(s, from);
    for (const WrongTrack& w : wrongTracks)
        if (w.entryPoint == destEP && to >= w.first && to <= w.last) return true;
    return false;
}

// The operating rules every move must keep, in the order the dispatcher is told of them.
bool passesGeneralChecks(Game& game, int from, int to) {
    GameState& s = game.state;
    const Train& t = s.train(s.block(from).train);
    const bool pushed = t.trainClass != TrainClass::LightHelpers && t.helperSet != 0;
    if (!passesWorkPlaces(game, t, from, to)) return false;
    if (pushed && stationOf(s, to) > t.helpersOffAt) {
        showError(game, std::string("Helpers must be removed at ") +
                            std::string(helpersOffPlaceName(t.helpersOffAt)));
        return false;
    }
    if (pushed && t.helpersOffAt == summitStation &&
        (stationOf(s, to) == tehachapiStation || stationOf(s, to) == summitStation)) {
        const Block& su2 = s.block(blk::SU2);
        const bool sidingFull = su2.train != 0 && s.block(blk::SU3).train != 0;
        const Train& onSu2 = s.train(su2.train);
        if (sidingFull && onSu2.helperSet != 0 && onSu2.helpersOffAt == summitStation) {
            showError(game, "You must first clear Summit helper siding");
            return false;
        }
    }
    if (isWrongRoute(s, from, to)) {
        losePoints(game, 1, "selecting a wrong route");
        return false;
    }
    if (!isBlockFree(s, to)) {
        routeNotClear(game);
        return false;
    }
    return true;
}

int freeLightHelpersTrain(const GameState& s, bool sf) {
    const TrainRange range = sf ? sfLightHelpers : spLightHelpers;
    for (int h = range.first; h <= range.last; ++h)
        if (s.train(h).lightHelperSet == 0) return h;
    return 0;
}

// Cuts the helpers off the train standing on one Summit helper track and stands them,
// as a light-helpers train, on the other.
void takeHelpersOff(Game& game, int from, int to) {
    GameState& s = game.state;
    Block& start = s.block(from);
    Train& train = s.train(start.train);
    if (start.state != BlockState::Standing || train.helperSet == 0 ||
        train.helpersOffAt != start.station) {
        showError(game, notPossible);
        return;
    }
    Block& siding = s.block(to);
    if (siding.train != 0) {
        showError(game, "That track is already occupied");
        return;
    }
    const int h = freeLightHelpersTrain(s, train.isSF);
    if (h == 0) {
        showError(game, "Too many helpers already on line");
        return;
    }
    const int set = train.helperSet;
    Train& helpers = s.train(h);
    helpers.lightHelperSet = static_cast<int16_t>(set);
    s.helperSets[static_cast<size_t>(set)].holder = static_cast<int16_t>(-h);
    train.helperSet = 0;

    const auto uncoupling = static_cast<int16_t>(12 + game.random(8));
    start.timer = uncoupling;
    siding.state = BlockState::Standing;
    siding.train = static_cast<int16_t>(h);
    siding.timer = uncoupling;

    std::string symbol = "H" + s.locoNumbers[static_cast<size_t>(set)].label;
    symbol.resize(5, ' ');
    helpers.symbol = symbol;
    helpers.speedClass = 2;
}

void makeMove(Game& game, int from, int to) {
    GameState& s = game.state;
    if (!isBlock(s, to)) {
        // The switch boxes stand for no track.
        showError(game, notPossible);
        return;
    }
    // Trains leave the territory through the second track of a terminal.
    if (isArrivalTrack(s, to)) ++to;
    clearTrainInfo(game);
    if (isSummitHelperTrack(from) && isSummitHelperTrack(to)) {
        takeHelpersOff(game, from, to);
        return;
    }
    if (!passesGeneralChecks(game, from, to)) return;
    if (!runRouteRules(game, from, to)) showError(game, notPossible);
}

}  // namespace

int placeScreen(const GameState& state) { return state.currentScreen ? 2 : 3; }

int destinationEntryPoint(const GameState& state, int from) {
    const Train& t = state.train(state.block(from).train);
    return state.terminals[static_cast<size_t>(t.destination)].entryPoint;
}

bool isEastbound(const GameState& state, int from) {
    const int destEP = destinationEntryPoint(state, from);
    return !(destEP >= 1 && destEP <= 5 && from != blk::CH);
}

void moveDialog(Game& game) {
    GameState& s = game.state;
    const int from = askPlace(game, "Move from: ", 0);
    if (isSwitchBox(from)) {
        switchScreen(game);
        return;
    }
    if (!isBlock(s, from)) return;
    const Block& start = s.block(from);
    if ((start.state != BlockState::Standing && start.state != BlockState::Destination) ||
        start.train == 0) {
        showError(game, "Nothing to move");
        return;
    }
    showTrainInfo(game, from, isEastbound(s, from));
    const int to = askPlace(game, "Move to: ", from);
    if (to != 0) makeMove(game, from, to);
    clearTrainInfo(game);
}

}  // namespace quillory
