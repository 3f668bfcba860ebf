/*
 * Plays a whole shift without a person at the keyboard: at each command prompt it looks over the
 * railway, picks one move and types it as keys, so the game's own input path carries the move out.
 * The route book is a table of place codes, turned once into block numbers and then searched for a
 * train that is ready to go. A move is judged here by the shared dispatcher rules, but whether it
 * is accepted is left to the game; attempts are remembered for the current minute so that a
 * refused move is not typed over and over. The shift runner queues the start-up answers, hands the
 * railway to the dispatcher, runs the game and reads the result from the final state.
 */
#include "support/scripted_dispatcher.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "core/main_loop.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "movement/move_rules.h"
#include "movement/move_texts.h"
#include "platform/screen_layout.h"
#include "support/dispatcher_rules.h"
#include "support/start_up.h"

namespace quillory::bench {

namespace {

using namespace quillory::testing::dispatch;

// A place a train may be sent to next; entryPoint limits it to trains that leave the
// territory by that entry point (0: every train).
struct Target {
    // A null code marks an unused slot and ends the list, so the targets of a row must be filled
    // from the front without gaps.
    const char* code = nullptr;
    int entryPoint = 0;
};

// The next moves from one place in one direction, the farthest first: the route rules
// decide whether the way is clear.
struct NextMoves {
    // The same place may have two rows, one for each direction, as MJ1 has; a second row for the
    // same place and direction would replace the first when the book is resolved.
    const char* from;
    bool east;
    // Order is preference: the first target that passes every test is taken. The Mojave rows
    // already fill all six slots, so a longer list needs the resolved rows in resolveBook widened
    // along with this array.
    std::array<Target, 6> to;
};

// The dispatcher's own route book. Sidings for work trains and helpers (WFH, TEH, SU3)
// are left out; helpers are taken off at Summit by the rule in nextMove.
// clang-format off
constexpr NextMoves nextMoves[] = {
    // Eastbound, from Bakersfield towards Mojave and beyond.
    {"BSP", true,  {{{"ED2"}, {"MA2"}, {"KJ2"}}}},
    {"BSF", true,  {{{"ED2"}, {"MA2"}, {"KJ2"}}}},
    {"KJ2", true,  {{{"ED2"}, {"MA2"}}}},
    {"MA2", true,  {{{"SC2"}, {"SC1"}, {"ED2"}}}},
    {"ED2", true,  {{{"BE2"}, {"BE1"}, {"SC2"}, {"SC1"}}}},
    {"SC1", true,  {{{"IL1"}, {"IL2"}, {"BE1"}}}},
    {"SC2", true,  {{{"IL1"}, {"IL2"}, {"BE2"}}}},
    {"BE1", true,  {{{"CA1"}, {"CA2"}, {"IL1"}, {"IL2"}}}},
    {"BE2", true,  {{{"CA1"}, {"CA2"}, {"IL1"}, {"IL2"}}}},
    {"IL1", true,  {{{"AL1"}, {"AL2"}, {"CA1"}, {"CA2"}}}},
    {"IL2", true,  {{{"AL1"}, {"AL2"}, {"CA1"}, {"CA2"}}}},
    {"CA1", true,  {{{"BV2"}, {"BV1"}, {"AL1"}, {"AL2"}}}},
    {"CA2", true,  {{{"BV2"}, {"BV1"}, {"AL1"}, {"AL2"}}}},
    {"AL1", true,  {{{"CL1"}, {"CL2"}, {"BV1"}, {"BV2"}}}},
    {"AL2", true,  {{{"CL1"}, {"CL2"}, {"BV2"}}}},
    {"BV1", true,  {{{"RO1"}, {"RO2"}, {"CL1"}, {"CL2"}}}},
    {"BV2", true,  {{{"RO1"}, {"RO2"}, {"CL1"}, {"CL2"}}}},
    {"CL1", true,  {{{"WF1"}, {"WF2"}, {"RO1"}, {"RO2"}}}},
    {"CL2", true,  {{{"WF1"}, {"WF2"}, {"RO1"}, {"RO2"}}}},
    {"RO1", true,  {{{"WA1"}, {"WA2"}, {"WF1"}, {"WF2"}}}},
    {"RO2", true,  {{{"WA1"}, {"WA2"}, {"WF1"}, {"WF2"}}}},
    {"WF1", true,  {{{"MC1"}, {"MCE"}, {"WA1"}, {"WA2"}}}},
    {"WF2", true,  {{{"MC1"}, {"MCE"}, {"WA1"}, {"WA2"}}}},
    {"WFH", true,  {{{"MC1"}, {"MCE"}, {"WA1"}, {"WA2"}}}},
    {"WA1", true,  {{{"CB1"}, {"CB2"}, {"MC1"}, {"MCE"}}}},
    {"WA2", true,  {{{"CB1"}, {"CB2"}, {"MC1"}, {"MCE"}}}},
    {"MCW", true,  {{{"TE2"}, {"CB1"}, {"CB2"}}}},
    {"MCE", true,  {{{"TE2"}, {"CB1"}, {"CB2"}}}},
    {"MC1", true,  {{{"TE2"}, {"CB1"}, {"CB2"}}}},
    {"CB1", true,  {{{"SU2"}, {"TE2"}}}},
    {"CB2", true,  {{{"SU2"}, {"TE2"}}}},
    {"TE2", true,  {{{"MO2"}, {"SU2"}}}},
    {"SU2", true,  {{{"CM2"}, {"MO2"}}}},
    {"SU3", true,  {{{"CM2"}, {"MO2"}}}},
    {"MO2", true,  {{{"WR2"}, {"CM2"}}}},
    {"CM2", true,  {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}, {"WR2"}}}},
    {"WR2", true,  {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}}}},
    {"CH",  true,  {{{"MJ1"}, {"MJ2"}, {"MJ3"}, {"MJ4"}}}},
    {"MJ1", true,  {{{"SN", 9}, {"OB1", 11}, {"OB2", 11}, {"AN1", 11}, {"AN2", 11}, {"CH", 12}}}},
    {"MJ2", true,  {{{"SN", 9}, {"OB1", 11}, {"OB2", 11}, {"AN1", 11}, {"AN2", 11}, {"CH", 12}}}},
    {"MJ3", true,  {{{"SN", 9}, {"OB1", 11}, {"OB2", 11}, {"AN1", 11}, {"AN2", 11}, {"CH", 12}}}},
    {"MJ4", true,  {{{"SN", 9}, {"OB1", 11}, {"OB2", 11}, {"AN1", 11}, {"AN2", 11}, {"CH", 12}}}},
    {"AN1", true,  {{{"DE1"}, {"DE2"}, {"OB1"}, {"OB2"}}}},
    {"AN2", true,  {{{"DE1"}, {"DE2"}, {"OB1"}, {"OB2"}}}},
    {"OB1", true,  {{{"VI1"}, {"VI2"}, {"DE1"}, {"DE2"}}}},
    {"OB2", true,  {{{"VI1"}, {"VI2"}, {"DE1"}, {"DE2"}}}},
    {"DE1", true,  {{{"RV"}, {"VI1"}, {"VI2"}}}},
    {"DE2", true,  {{{"RV"}, {"VI1"}, {"VI2"}}}},
    {"VI1", true,  {{{"RV"}}}},
    {"VI2", true,  {{{"RV"}}}},
    // Westbound, from beyond Mojave towards Bakersfield.
    {"RV",  false, {{{"VI1"}, {"VI2"}, {"DE1"}, {"DE2"}}}},
    {"VI1", false, {{{"OB1"}, {"OB2"}, {"DE1"}, {"DE2"}}}},
    {"VI2", false, {{{"OB1"}, {"OB2"}, {"DE1"}, {"DE2"}}}},
    {"DE1", false, {{{"AN1"}, {"AN2"}, {"OB1"}, {"OB2"}}}},
    {"DE2", false, {{{"AN1"}, {"AN2"}, {"OB1"}, {"OB2"}}}},
    {"OB1", false, {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}, {"AN1"}, {"AN2"}}}},
    {"OB2", false, {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}, {"AN1"}, {"AN2"}}}},
    {"AN1", false, {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}}}},
    {"AN2", false, {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}}}},
    {"SN",  false, {{{"MJ2"}, {"MJ3"}, {"MJ4"}, {"MJ1"}}}},
    {"MJ1", false, {{{"CM1"}, {"WR1"}, {"CM2"}, {"WR2"}}}},
    {"MJ2", false, {{{"CM1"}, {"WR1"}, {"CM2"}, {"WR2"}}}},
    {"MJ3", false, {{{"CM1"}, {"WR1"}, {"CM2"}, {"WR2"}}}},
    {"MJ4", false, {{{"CM1"}, {"WR1"}, {"CM2"}, {"WR2"}}}},
    {"WR1", false, {{{"MO1"}, {"CM1"}}}},
    {"WR2", false, {{{"MO1"}, {"CM2"}}}},
    {"CM1", false, {{{"SU1"}, {"MO1"}}}},
    {"CM2", false, {{{"SU1"}, {"MO1"}}}},
    {"MO1", false, {{{"SU1"}}}},
    {"SU1", false, {{{"CB1"}, {"CB2"}}}},
    {"SU2", false, {{{"TE2"}}}},
    {"SU3", false, {{{"TE2"}}}},
    {"TE1", false, {{{"MC1"}, {"MCW"}, {"CB1"}, {"CB2"}}}},
    {"TEH", false, {{{"MC1"}, {"MCW"}, {"CB1"}, {"CB2"}}}},
    {"TE2", false, {{{"MC1"}, {"MCW"}, {"CB1"}, {"CB2"}}}},
    {"CB1", false, {{{"WA1"}, {"WA2"}, {"MC1"}, {"MCW"}}}},
    {"CB2", false, {{{"WA1"}, {"WA2"}, {"MC1"}, {"MCW"}}}},
    {"MCW", false, {{{"WF1"}, {"WF2"}, {"WA1"}, {"WA2"}}}},
    {"MCE", false, {{{"WF1"}, {"WF2"}, {"WA1"}, {"WA2"}}}},
    {"MC1", false, {{{"WF1"}, {"WF2"}, {"WA1"}, {"WA2"}}}},
    {"WA1", false, {{{"RO1"}, {"RO2"}, {"WF1"}, {"WF2"}}}},
    {"WA2", false, {{{"RO1"}, {"RO2"}, {"WF1"}, {"WF2"}}}},
    {"WF1", false, {{{"CL1"}, {"CL2"}, {"RO1"}, {"RO2"}}}},
    {"WF2", false, {{{"CL1"}, {"CL2"}, {"RO1"}, {"RO2"}}}},
    {"WFH", false, {{{"CL1"}, {"CL2"}, {"RO1"}, {"RO2"}}}},
    {"RO1", false, {{{"BV1"}, {"BV2"}, {"CL1"}, {"CL2"}}}},
    {"RO2", false, {{{"BV1"}, {"BV2"}, {"CL1"}, {"CL2"}}}},
    {"CL1", false, {{{"AL1"}, {"AL2"}, {"BV1"}, {"BV2"}}}},
    {"CL2", false, {{{"AL1"}, {"AL2"}, {"BV1"}, {"BV2"}}}},
    {"BV1", false, {{{"CA1"}, {"CA2"}, {"AL1"}}}},
    {"BV2", false, {{{"CA1"}, {"CA2"}, {"AL1"}, {"AL2"}}}},
    {"AL1", false, {{{"IL1"}, {"IL2"}, {"CA1"}, {"CA2"}}}},
    {"AL2", false, {{{"IL1"}, {"IL2"}, {"CA1"}, {"CA2"}}}},
    {"CA1", false, {{{"BE1"}, {"BE2"}, {"IL1"}, {"IL2"}}}},
    {"CA2", false, {{{"BE1"}, {"BE2"}, {"IL1"}, {"IL2"}}}},
    {"IL1", false, {{{"SC1"}, {"SC2"}, {"BE1"}, {"BE2"}}}},
    {"IL2", false, {{{"SC1"}, {"SC2"}, {"BE1"}, {"BE2"}}}},
    {"BE1", false, {{{"ED1"}, {"SC1"}}}},
    {"BE2", false, {{{"ED1"}, {"SC2"}}}},
    {"SC1", false, {{{"MA1"}, {"ED1"}}}},
    {"SC2", false, {{{"MA1"}, {"ED1"}}}},
    {"ED1", false, {{{"BSP", 1}, {"BSF", 2}, {"KJ1"}, {"MA1"}}}},
    {"MA1", false, {{{"BSP", 1}, {"BSF", 2}, {"KJ1"}}}},
    {"KJ1", false, {{{"BSP", 1}, {"BSF", 2}}}},
};
// clang-format on

// The block a move to the typed place ends on: a terminal's departure track for its
// arrival track.
int targetBlock(const Railway& railway, const char* code) {
    // An unknown code stays 0, which nextMove takes as no target. On a terminal the block judged
    // is one above the one the code names, while the code itself is still what gets typed.
    const int b = lookupPlace(railway, code);
    return b != 0 && isArrivalTrack(railway, b) ? b + 1 : b;
}

// Gives the keystrokes of one move: a space, then each place closed by a return. From KJ2 to ED2
// this is a space, KJ2, return, ED2, return.
std::string moveKeys(const Railway& railway, int from, const char* to) {
    std::string code = railway.block(from).code;
    // Any padding at the end of a block's code must go, or it would be typed as part of the place
    // name.
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    return " " + code + "\r" + to + "\r";
}

}  // namespace

void DispatcherPlatform::resolveBook() {
    const Railway& railway = *state_;
    // -1 means no row in that direction. Column 0 is eastbound and column 1 westbound, and
    // nextMove must index it the same way.
    for (auto& r : rowOf_)
        r = {-1, -1};
    book_.clear();
    for (const NextMoves& m : nextMoves) {
        const int from = lookupPlace(railway, m.from);
        // A place this railway does not know is left out of the book; block 0 must not be given a
        // row.
        if (from == 0) continue;
        std::array<ResolvedTarget, 6> row{};
        for (size_t k = 0; k < m.to.size() && m.to[k].code != nullptr; ++k)
            row[k] = {targetBlock(railway, m.to[k].code), m.to[k].entryPoint, m.to[k].code};
        // The index is taken before the row is appended, when the size of the book is exactly the
        // position the new row will get.
        rowOf_[static_cast<size_t>(from)][m.east ? 0 : 1] = static_cast<int>(book_.size());
        book_.push_back(row);
    }
}

// Keyed by train and target together, so after a refusal the same train can still be offered the
// next target in its row.
bool DispatcherPlatform::tried(int train, int target) const {
    for (int i = 0; i < attemptCount_; ++i)
        if (attempts_[i].train == train && attempts_[i].target == target) return true;
    return false;
}

// Returns the keys for at most one move, from the lowest-numbered block with a train that can go,
// or nothing when no train has a move left to try this minute. Each call scans again from block 1,
// because the move typed before may have changed which tracks are free.
std::optional<std::string> DispatcherPlatform::nextMove() {
    const Railway& railway = *state_;
    if (book_.empty()) resolveBook();
    // A new minute may have cleared the way, so moves refused earlier become worth trying again.
    if (railway.timeNow != minute_) {
        minute_ = railway.timeNow;
        attemptCount_ = 0;
    }
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& from = railway.block(b);
        // A train with time still on its block's timer is not ready, and one in the Destination
        // state has no further to go.
        if (from.state != BlockState::Standing || from.timer != 0 || from.train == 0) continue;
        if (isEntryTrack(b) || isDepartureTrack(railway, b)) continue;
        const Train& t = railway.train(from.train);
        // A train with helpers attached, as against a set of helpers running light on its own.
        const bool pushed = t.trainClass != TrainClass::LightHelpers && t.helperSet != 0;

        int chosen = 0;
        const char* code = nullptr;
        // This case comes before the route book because the eastbound rows of SU2 and SU3 would
        // send the train on with its helpers still attached.
        if (pushed && from.station == t.helpersOffAt && (b == blk::SU2 || b == blk::SU3)) {
            // Helpers come off onto the other Summit track.
            chosen = b == blk::SU2 ? blk::SU3 : blk::SU2;
            code = b == blk::SU2 ? "SU3" : "SU2";
            // With the other track taken or already tried, the train waits here; it does not fall
            // back on the book.
            if (railway.block(chosen).state != BlockState::Free || tried(from.train, chosen))
                continue;
        } else {
            const int row = rowOf_[static_cast<size_t>(b)][isEastbound(railway, b) ? 0 : 1];
            if (row < 0) continue;
            // The entry point by which the train leaves the territory picks among the branches.
            // Eastbound at MJ1 with 11, SN (9) and CH (12) are passed over and OB1, OB2, AN1 and
            // AN2 are weighed in that order.
            const int leavesBy = destinationEntryPoint(railway, b);
            for (const ResolvedTarget& target : book_[static_cast<size_t>(row)]) {
                if (target.code == nullptr) break;
                if (target.entryPoint != 0 && target.entryPoint != leavesBy) continue;
                const int to = target.block;
                if (to == 0 || railway.block(to).state != BlockState::Free) continue;
                // A pushed train may go as far as the station where its helpers come off, but not
                // to one with a higher number.
                if (pushed && railway.block(to).station > t.helpersOffAt) continue;
                if (jumpsWorkPlace(t, b, to) || tried(from.train, to)) continue;
                if (!lineLooksClear(railway, b, to) || !leavesRoomToPass(railway, b, to)) continue;
                chosen = to;
                code = target.code;
                break;
            }
            if (chosen == 0) continue;
        }
        // Noted before the outcome is known: a refused move leaves the railway as it was, and
        // without this note the next prompt would choose it again.
        if (attemptCount_ < static_cast<int>(std::size(attempts_)))
            attempts_[attemptCount_++] = {from.train, chosen};
        return moveKeys(railway, b, code);
    }
    return std::nullopt;
}

// Types a move just before the ordinary wait, which then runs in every case. Nothing is typed
// until a railway is being watched, on a wait of zero, while earlier keys are still pending, or
// when the message line shows something other than the command prompt, since the keys would then
// answer the wrong question.
bool DispatcherPlatform::waitForInput(const Screen& screen, int ms) {
    if (state_ != nullptr && ms > 0 && !keyWaiting() &&
        messageLineStartsWith(screen, commandPrompt)) {
        if (std::optional<std::string> move = nextMove()) {
            // Stamped with the present time so the keys are due at once. The count below is of
            // moves typed, whether or not the game accepts them.
            keys(*move, nowMs());
            ++movesTyped_;
        }
    }
    return HeadlessPlatform::waitForInput(screen, ms);
}

// Works with any headless platform: one that is not a DispatcherPlatform simply runs the shift
// with no moves typed by a dispatcher.
ShiftResult runHeadlessShift(HeadlessPlatform& platform, uint64_t seed) {
    testing::answerStartUp(platform);
    // The finish prompt, answered long after the shift is over.
    platform.key('q', int64_t{1} << 40);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    // The dispatcher must have its railway before runGame starts, as it reads the live state at
    // each prompt.
    if (auto* dispatcher = dynamic_cast<DispatcherPlatform*>(&platform))
        dispatcher->watch(game->railway);
    runGame(*game, seed);
    const Railway& railway = game->railway;
    ShiftResult result{railway.score, railway.timeNow, 0};
    // Counts trains at rest on any track, entry and departure tracks included; trains under way
    // are not in the figure.
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.train != 0 &&
            (block.state == BlockState::Standing || block.state == BlockState::Destination))
            ++result.trainsLeft;
    }
    return result;
}

}  // namespace quillory::bench
