#pragma once
#include <string>
#include <string_view>

#include "core/command_step.h"
#include "model/place_codes.h"
#include "support/test_game.h"

namespace quillory::testing {

// Terminals used by the move scenarios (number, entry point, name).
inline constexpr int portland = 1;        // entry point 1, SP Bakersfield
inline constexpr int bakersfieldSP = 7;   // entry point 1
inline constexpr int bakersfieldSF = 12;  // entry point 2
inline constexpr int woodford = 21;       // entry point 6
inline constexpr int tehachapi = 23;      // entry point 7
inline constexpr int chicago = 29;        // entry point 9, Sanborn
inline constexpr int losAngelesSP = 40;   // entry point 11, Ravenna
inline constexpr int trona = 43;          // entry point 12, Chaffee

// A game ready for the command step: a handful of terminals and the click regions of the
// command labels and of some places on both diagrams.
struct MoveScenario : TestGame {
    MoveScenario() {
        defineTerminal(portland, 1, "Portland");
        defineTerminal(bakersfieldSP, 1, "Bakersfield (SP)");
        defineTerminal(bakersfieldSF, 2, "Bakersfield (SF)");
        defineTerminal(woodford, 6, "Woodford");
        defineTerminal(tehachapi, 7, "Tehachapi");
        defineTerminal(chicago, 9, "Chicago");
        defineTerminal(losAngelesSP, 11, "Los Angeles (SP)");
        defineTerminal(trona, 12, "Trona");
        state.terminalCount = 44;

        beginScreen(1);
        region(16, 34, 3, 3, 1);  // A
        region(38, 56, 2, 2, 2);  // Q
        region(16, 34, 2, 2, 3);  // D
        region(67, 67, 1, 1, 4);  // -
        region(75, 75, 1, 1, 5);  // +
        beginScreen(2);
        region(57, 65, 6, 6, blk::SU2);
        region(57, 65, 7, 7, blk::SU3);
        region(1, 4, 2, 4, 201);
        beginScreen(3);
        region(14, 21, 5, 5, blk::KJ1);
        region(15, 21, 6, 6, blk::KJ2);
        region(77, 80, 20, 22, 202);
        regions.regionLast[3] = regions.regionCount;
    }

    void defineTerminal(int n, int entryPoint, const char* name) {
        Terminal& t = state.terminals[static_cast<size_t>(n)];
        t.code = "xxx";
        t.entryPoint = static_cast<int16_t>(entryPoint);
        t.name = name;
    }
    void beginScreen(int s) {
        if (s > 1) regions.regionLast[static_cast<size_t>(s - 1)] = regions.regionCount;
        regions.regionFirst[static_cast<size_t>(s)] = static_cast<int16_t>(regions.regionCount + 1);
    }
    void region(int left, int right, int top, int bottom, int id) {
        ClickRegion& r = regions.clickRegions[static_cast<size_t>(++regions.regionCount)];
        r = ClickRegion{static_cast<int16_t>(left),
                        static_cast<int16_t>(top),
                        static_cast<int16_t>(right),
                        static_cast<int16_t>(bottom),
                        0,
                        static_cast<int16_t>(id)};
    }

    // A train of the given class running from origin to destination, with no helpers.
    Train& makeTrain(int t, TrainClass cls, int origin, int destination, int allowance = 90,
                     std::string symbol = "1-808") {
        Train& tr = train(t);
        symbol.resize(5, ' ');
        tr.symbol = symbol;
        tr.trainClass = cls;
        tr.speedClass = cls == TrainClass::Passenger ? 1 : 3;
        tr.origin = static_cast<int16_t>(origin);
        tr.destination = static_cast<int16_t>(destination);
        tr.allowance = static_cast<int16_t>(allowance);
        return tr;
    }
    // Helpers that come off at Summit, from helper set `set` labelled `label`.
    void giveHelpers(int t, int set, const char* label = "5376") {
        train(t).helpersOffAt = 85;
        train(t).helperSet = static_cast<int16_t>(set);
        state.helperSets[static_cast<size_t>(set)].holder = static_cast<int16_t>(-t);
        state.locoNumbers[static_cast<size_t>(set)].label = label;
    }

    // The player types a whole move at once: space, the start place, the end place.
    void typeMove(std::string_view from, std::string_view to) {
        platform.keys(" ");
        platform.keys(from);
        platform.key(keys::Enter);
        platform.keys(to);
        platform.key(keys::Enter);
        commandStep(game);
    }
    // The message line as it was last shown to the player, without trailing blanks.
    std::string shownMessage() const { return trimmed(platform.shown().rowText(24)); }
    std::string shownRow(int row) const { return trimmed(platform.shown().rowText(row)); }
    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

}  // namespace quillory::testing
