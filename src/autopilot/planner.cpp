#include "autopilot/planner.h"

#include <algorithm>
#include <array>
#include <vector>

#include "autopilot/route_book.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "model/points.h"
#include "model/stations.h"
#include "movement/move_rules.h"
#include "movement/reservation.h"

namespace quillory::autopilot {

namespace {

// Passenger trains first, then priority trains, then the rest, light helpers last.
int rank(TrainClass c) {
    switch (c) {
    case TrainClass::Passenger:
        return 0;
    case TrainClass::Priority:
        return 1;
    case TrainClass::LightHelpers:
        return 3;
    default:
        return 2;
    }
}

// What a minute of standing costs a train, in tenths of a point: a passenger or priority
// train loses its bonus and soon its time in hand, one with no time in hand loses a point
// (counted at the end of the look ahead), and every other train holds a track that others
// need.
int waitingWeight(const Train& t) {
    if (t.trainClass == TrainClass::LightHelpers) return 1;
    if (t.allowance < 0) return 0;
    switch (t.trainClass) {
    case TrainClass::Passenger:
        return 7;
    case TrainClass::Priority:
        return 3;
    default:
        return 1;
    }
}

bool movable(const Railway& railway, int b) {
    if (isEntryTrack(b) || isDepartureTrack(railway, b)) return false;
    return hasTrainToMove(railway, b);
}

// The station a track belongs to. The second tracks of Palmdale and Vincent carry a
// number of their own in the block table; here they count with the first.
int placeOf(const Railway& railway, int b) {
    if (b == blk::PD2 || b == blk::VI2) return railway.block(b - 1).station;
    return railway.block(b).station;
}

// A move must not take the last free track of a station whose other tracks hold trains
// going the same way: a train from the other side could then never pass.
bool leavesRoomToPass(const Railway& railway, int from, int to) {
    const Block& target = railway.block(to);
    if (target.kind != BlockKind::StationTrack) return true;
    const bool east = isEastbound(railway, from);
    bool otherFree = false;
    bool otherWay = false;
    for (int b = std::max(1, to - 3); b <= std::min<int>(railway.blockCount, to + 3); ++b) {
        const Block& track = railway.block(b);
        if (b == to || placeOf(railway, b) != placeOf(railway, to) ||
            track.kind != BlockKind::StationTrack)
            continue;
        if (track.state == BlockState::Free) otherFree = true;
        if (hasTrainToMove(railway, b) && isEastbound(railway, b) != east) otherWay = true;
    }
    return otherFree || otherWay;
}

// Tehachapi's TE2 is the only way up to Summit, and the way light helpers come back
// down. A train sent up into TE2 while both Summit tracks are taken would shut in the
// helpers standing there and itself.
bool leavesSummitOpen(const Railway& railway, int from, int to) {
    if (to != blk::TE2 || !isEastbound(railway, from)) return true;
    return railway.block(blk::SU2).state == BlockState::Free ||
           railway.block(blk::SU3).state == BlockState::Free;
}

bool isHelperCutOff(const Railway& railway, int from) {
    const Block& b = railway.block(from);
    const Train& t = railway.train(b.train);
    return isSummitHelperTrack(from) && isPushed(t) && hasHelpersForSummit(t) &&
           b.state == BlockState::Standing;
}

// The fewest minutes from a track of the station of block b to the end of a run by
// entry point e.
int minutesFromStation(int e, const Railway& railway, int b) {
    int best = minutesLeft(e, b);
    const int station = placeOf(railway, b);
    if (station == 0) return best;
    for (int k = std::max(1, b - 3); k <= std::min<int>(railway.blockCount, b + 3); ++k)
        if (placeOf(railway, k) == station && !isEntryTrack(k))
            best = std::min(best, minutesLeft(e, k));
    return best;
}

// A train gives way to a more important one. Coming the other way: it is not sent on
// towards a station that the other will reach before it, since the other would then
// have to wait for it there; it waits where it is, and they pass. With `overtake`, also
// one close behind: it waits where it is and lets the other by.
constexpr int overtakeWindow = 12;  // minutes

bool givesWay(const Railway& railway, int from, int to, bool overtake) {
    const Train& mover = railway.train(railway.block(from).train);
    const int moverRank = rank(mover.trainClass);
    if (moverRank == 0) return true;
    // Only where the other has a track to pass on.
    const int station = placeOf(railway, from);
    bool room = false;
    for (int k = std::max(1, from - 3); k <= std::min<int>(railway.blockCount, from + 3); ++k)
        if (k != from && placeOf(railway, k) == station && !isEntryTrack(k) &&
            railway.block(k).kind != BlockKind::MainLine &&
            railway.block(k).state == BlockState::Free)
            room = true;
    if (!room) return true;
    const int e = destinationEntryPoint(railway, from);
    const int travel = minutesLeft(e, from) - minutesLeft(e, to);
    for (int b = 1; b <= railway.blockCount; ++b) {
        if (b == from || !movable(railway, b)) continue;
        const Block& front = railway.block(b);
        const Train& other = railway.train(front.train);
        if (rank(other.trainClass) >= moverRank) continue;
        const int eo = destinationEntryPoint(railway, b);
        const int otherLeft = minutesLeft(eo, b);
        const int atTo = minutesFromStation(eo, railway, to);
        const int atFrom = minutesFromStation(eo, railway, from);
        if (otherLeft >= unreachable || atTo >= unreachable || atFrom >= unreachable) continue;
        if (isEastbound(railway, b) != isEastbound(railway, from)) {
            // Coming the other way: it still has to pass both stations, the one the move
            // goes to first, and would get there before this train is through.
            if (!(otherLeft >= atTo && atTo > atFrom)) continue;
            if (otherLeft - atTo + front.timer <= travel + 5) return false;
        } else if (overtake) {
            // Close behind on the same way: it passes here first.
            if (!(otherLeft > atFrom && atFrom > atTo)) continue;
            if (otherLeft - atFrom + front.timer <= overtakeWindow) return false;
        }
    }
    return true;
}

bool safe(const Railway& railway, int from, int to) {
    if (isHelperCutOff(railway, from)) return true;
    return leavesRoomToPass(railway, from, to) && leavesSummitOpen(railway, from, to);
}

// The destinations of the train in `from` that bring it nearer the end of its run and
// are free, the longest step first (or the shortest).
int orderedTargets(const Railway& railway, int from, std::array<int, maxDestinationsFrom>& out,
                   bool nearestFirst = false) {
    int n = 0;
    if (isHelperCutOff(railway, from)) {
        out[0] = from == blk::SU2 ? blk::SU3 : blk::SU2;
        return 1;
    }
    const int e = destinationEntryPoint(railway, from);
    const int here = minutesLeft(e, from);
    for (int to : destinationsFrom(from)) {
        if (to == blk::SU3 && from == blk::SU2) continue;
        if (to == blk::SU2 && from == blk::SU3) continue;
        const int there = minutesLeft(e, to);
        if (there >= here) continue;
        if (railway.block(to).state != BlockState::Free) continue;
        out[static_cast<size_t>(n++)] = to;
    }
    std::stable_sort(out.begin(), out.begin() + n, [&](int a, int b) {
        return nearestFirst ? minutesLeft(e, a) > minutesLeft(e, b)
                            : minutesLeft(e, a) < minutesLeft(e, b);
    });
    return n;
}

// A habit of the dispatcher that plays ahead.
struct Habit {
    bool giveWay;       // gives way to more important trains coming the other way
    bool nearestFirst;  // sends trains to the next station rather than as far as it can
    bool overtake;      // and lets them pass from behind
};

constexpr std::array<Habit, 3> habits{
    {{false, false, false}, {true, false, true}, {true, true, false}}};

struct Waiting {
    int block;
    int rank;
    int allowance;
};

bool before(const Waiting& a, const Waiting& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.allowance != b.allowance) return a.allowance < b.allowance;
    return a.block < b.block;
}

// The trains that need orders now (or, with `soon`, within a few minutes), most urgent first.
int trainsNeedingOrders(const Railway& railway, bool soon,
                        std::array<Waiting, trainCapacity>& out) {
    int n = 0;
    for (int b = 1; b <= railway.blockCount && n < trainCapacity; ++b) {
        if (!movable(railway, b)) continue;
        const Block& block = railway.block(b);
        const Train& t = railway.train(block.train);
        const int start = startUpTime(t);
        const bool due = block.state == BlockState::Standing && block.timer <= start;
        const bool coming =
            soon && ((block.state == BlockState::Standing && block.timer <= start + 2) ||
                     (block.state == BlockState::Destination && block.timer <= 2));
        if (!due && !coming) continue;
        out[static_cast<size_t>(n++)] = {b, rank(t.trainClass), t.allowance};
    }
    std::stable_sort(out.begin(), out.begin() + n, before);
    return n;
}

// Trains held back, by the block they stand in.
struct Held {
    std::array<int, trainCapacity> blocks{};
    int count = 0;
    bool has(int b) const {
        return std::find(blocks.begin(), blocks.begin() + count, b) != blocks.begin() + count;
    }
    void add(int b) {
        if (count < trainCapacity && !has(b)) blocks[static_cast<size_t>(count++)] = b;
    }
};

struct HeldBack {
    Held now;     // not moved again this minute
    Held longer;  // held back on purpose, for a while
};

// One minute of the dispatcher that plays ahead: every train that needs orders now
// (except those held back) is sent on towards the end of its run, most urgent first, to
// the first destination that the route rules take and that leaves a way past, as its
// habit orders them and, by its habit, giving way; with `most`, no more than so many.
void playMinute(Lookahead& ahead, Habit habit, const Held* held = nullptr, int most = 0) {
    std::array<Waiting, trainCapacity> waiting{};
    const int n = trainsNeedingOrders(ahead.line(), false, waiting);
    int made = 0;
    for (int i = 0; i < n && (most == 0 || made < most); ++i) {
        const int from = waiting[static_cast<size_t>(i)].block;
        if (held != nullptr && held->has(from)) continue;
        std::array<int, maxDestinationsFrom> targets{};
        const int count = orderedTargets(ahead.line(), from, targets, habit.nearestFirst);
        for (int k = 0; k < count; ++k) {
            const int to = targets[static_cast<size_t>(k)];
            if (!safe(ahead.line(), from, to)) continue;
            if (habit.giveWay && !givesWay(ahead.line(), from, to, habit.overtake)) continue;
            if (ahead.move(from, to)) {
                ++made;
                break;
            }
        }
    }
}

// Tenths of the points lost while trains stand waiting, this minute. `streak` counts for
// each train the minutes it has stood waiting without a break.
int standingCost(const Railway& railway, std::array<int16_t, trainCapacity + 1>& streak) {
    int cost = 0;
    std::array<bool, trainCapacity + 1> waited{};
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.state != BlockState::Standing || block.timer != 0 || block.train == 0) continue;
        if (isEntryTrack(b) || isDepartureTrack(railway, b)) continue;
        cost += waitingWeight(railway.train(block.train));
        waited[static_cast<size_t>(block.train)] = true;
    }
    for (size_t t = 1; t < streak.size(); ++t)
        streak[t] = waited[t] ? static_cast<int16_t>(streak[t] + 1) : int16_t{0};
    return cost;
}

// Trains waiting when the railway is judged will wait on. One that has stood for long is
// shut in, and will lose a point a minute for as long again.
constexpr int shutInMinutes = 45;
int stuckCost(const Railway& railway, const std::array<int16_t, trainCapacity + 1>& streak) {
    int cost = 0;
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.state != BlockState::Standing || block.timer != 0 || block.train == 0) continue;
        if (isEntryTrack(b) || isDepartureTrack(railway, b)) continue;
        const int waited = streak[static_cast<size_t>(block.train)];
        cost += 10 * waitingWeight(railway.train(block.train)) + 5;
        if (waited >= shutInMinutes) cost += 10 * waited;
    }
    return cost;
}

// The points a railway will still lose for the trains on it that are already late.
int pointsOwed(const Railway& railway) {
    int owed = 0;
    // On its way out too: a departure track pays when the train has left.
    for (int b = 1; b <= railway.blockCount; ++b) {
        if (isEntryTrack(b) || !hasTrainToMove(railway, b)) continue;
        owed += lateCharge(railway.train(railway.block(b).train));
    }
    return owed;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The place code that names a block at the move prompts: a terminal by its arrival track.
std::string typedCode(const Railway& railway, int b) {
    return trimmed(railway.block(isDepartureTrack(railway, b) ? b - 1 : b).code);
}

// Played ahead from `s` with one habit: the first move (if any), the rest of this minute
// without the trains held back, and the next minutes without those held back on purpose,
// then on to the horizon, judged on the way.
// What a play came to at its horizon, for the reason of a decision.
struct Outcome {
    int points = 0;    // the score less the points late trains still owe
    int standing = 0;  // minutes trains stood waiting, all trains together
    std::array<int16_t, trainCapacity + 1> trainStanding{};  // the same, train by train
};

int playAheadWith(Lookahead& ahead, const Effort& effort, const Railway& railway, const Move* first,
                  const HeldBack& held, Habit habit, Outcome* out = nullptr) {
    const int every = std::max(effort.judgeEvery, 1);
    ahead.load(railway);
    int cost = 0;
    std::array<int16_t, trainCapacity + 1> streak{};
    if (first != nullptr) ahead.move(first->from, first->to);
    // The first move is one of the minute's moves.
    const int most = effort.movesPerMinute;
    const int rest = most == 0 ? 0 : most - (first != nullptr ? 1 : 0);
    if (most == 0 || rest > 0) playMinute(ahead, habit, &held.now, rest);
    int worth = 0;
    for (int m = 1; m <= effort.horizon; ++m) {
        ahead.tick();
        cost += standingCost(ahead.line(), streak);
        if (out != nullptr)
            for (size_t t = 1; t < streak.size(); ++t)
                if (streak[t] > 0) {
                    ++out->trainStanding[t];
                    ++out->standing;
                }
        playMinute(ahead, habit, m <= effort.holdMinutes ? &held.longer : nullptr, most);
        if (m % every == 0 || m == effort.horizon) {
            const Railway& now = ahead.line();
            worth += 10 * (now.score - pointsOwed(now)) - cost - stuckCost(now, streak);
            if (out != nullptr && m == effort.horizon) out->points = now.score - pointsOwed(now);
        }
    }
    return worth;
}

// Judged by the best of the habits; with `out`, what the best of them came to (the first
// of equals, as the judgement keeps it).
int playAhead(Lookahead& ahead, const Effort& effort, const Railway& railway, const Move* first,
              const HeldBack& held, Outcome* out = nullptr) {
    if (out != nullptr) *out = {};
    int best = playAheadWith(ahead, effort, railway, first, held, habits[0], out);
    for (size_t h = 1; h < habits.size(); ++h) {
        if (out == nullptr) {
            best = std::max(best, playAheadWith(ahead, effort, railway, first, held, habits[h]));
            continue;
        }
        Outcome other;
        const int value = playAheadWith(ahead, effort, railway, first, held, habits[h], &other);
        if (value > best) {
            best = value;
            *out = other;
        }
    }
    return best;
}

// The train whose standing the move adds most to, other than the mover itself.
void heldUp(const Railway& railway, const Outcome& moved, const Outcome& holding, int mover,
            Reason& why) {
    std::array<bool, trainCapacity + 1> onLine{};
    for (int b = 1; b <= railway.blockCount; ++b)
        onLine[static_cast<size_t>(railway.block(b).train)] = true;
    onLine[0] = false;
    for (size_t t = 1; t < moved.trainStanding.size(); ++t) {
        // Only a train on the line now: not the light helpers that a cut-off forms.
        if (!onLine[t]) continue;
        const int more = moved.trainStanding[t] - holding.trainStanding[t];
        if (static_cast<int>(t) != mover && more > why.otherMinutes) {
            why.otherTrain = static_cast<int>(t);
            why.otherMinutes = more;
        }
    }
}

// The figures of a reason that compares the plays of a move and of holding its train
// back: how many points `better` has more than `worse` at the horizon, and how many
// minutes fewer its trains stood.
Reason compared(const Move& m, const Outcome& better, const Outcome& worse, int horizon) {
    Reason why;
    why.block = m.from;
    why.to = m.to;
    why.horizon = horizon;
    why.points = better.points - worse.points;
    why.standing = worse.standing - better.standing;
    return why;
}

// The reason for moving the train, from the plays of its move and of holding it back.
Reason moveReason(const Railway& railway, const Move& m, const Outcome& moved,
                  const Outcome& holding, int horizon) {
    Reason why = compared(m, moved, holding, horizon);
    if (isHelperCutOff(railway, m.from))
        why.kind = ReasonKind::HelpersOff;
    else if (why.points > 0)
        why.kind = ReasonKind::MoveSavesPoints;
    else if (why.standing > 0)
        why.kind = ReasonKind::MoveSavesWaiting;
    else
        why.kind = ReasonKind::MoveNoWorse;
    return why;
}

// The reason for holding the train back rather than making its best move.
Reason holdReason(const Railway& railway, const Move& m, const Outcome& moved,
                  const Outcome& holding, int horizon) {
    Reason why = compared(m, holding, moved, horizon);
    heldUp(railway, moved, holding, m.train, why);
    if (why.otherTrain != 0)
        why.kind = ReasonKind::HeldBackDelays;
    else if (why.points > 0)
        why.kind = ReasonKind::HeldBackCosts;
    else if (why.standing > 0)
        why.kind = ReasonKind::HeldBackStanding;
    else
        why.kind = ReasonKind::HeldBackNoGain;
    return why;
}

// The moves of the train in `from` that the rules would take now, by its targets in order,
// at most `room` of them: not refused before, safe, and taken by the rules on a trial.
int candidateMoves(Lookahead& trial, const Railway& railway, int from,
                   std::span<const Move> refused, int room,
                   std::array<Move, maxDestinationsFrom>& moves) {
    const int train = railway.block(from).train;
    std::array<int, maxDestinationsFrom> targets{};
    const int targetCount = orderedTargets(railway, from, targets);
    int count = 0;
    trial.load(railway);
    for (int k = 0; k < targetCount && count < room; ++k) {
        const Move m{train, from, targets[static_cast<size_t>(k)]};
        if (std::find(refused.begin(), refused.end(), m) != refused.end()) continue;
        if (!safe(railway, from, m.to)) continue;
        if (!trial.move(m.from, m.to)) continue;
        moves[static_cast<size_t>(count++)] = m;
        trial.load(railway);
    }
    return count;
}

// The move as the dispatcher types it.
Decision moveDecision(const Railway& railway, const Move& m) {
    Decision d;
    d.wait = false;
    d.move = m;
    d.symbol = trimmed(railway.train(m.train).symbol);
    d.fromCode = typedCode(railway, m.from);
    d.toCode = typedCode(railway, m.to);
    return d;
}

}  // namespace

std::string describe(const Decision& d) {
    if (d.wait) return "wait";
    return "move " + d.symbol + " from " + d.fromCode + " to " + d.toCode;
}

Decision Planner::decide(const Picture& picture, std::span<const Move> refused, Reason* why) {
    const Railway& railway = picture.line;
    std::array<Waiting, trainCapacity> waiting{};
    const int n = trainsNeedingOrders(railway, true, waiting);
    if (why != nullptr) *why = {};
    bool explained = false;  // the reason names the most urgent train held back
    int noMove = 0;          // the most urgent train with no move open to it
    int notYet = 0;          // the most urgent train that does not need orders yet
    int notYetIn = 0;

    // Train by train, the most urgent first: its moves that the rules would take now
    // against holding it back this minute. The first train best moved is moved.
    HeldBack held;
    int judged = 0;
    Outcome bestOutcome;
    Outcome outcome;
    Outcome* const record = why != nullptr ? &outcome : nullptr;
    bool gainFound = false;  // MostGain: the move that gains most so far
    int mostGain = 0;
    Move gainMove;
    Reason gainWhy;
    for (int i = 0; i < n && judged < effort_.maxCandidates; ++i) {
        const int from = waiting[static_cast<size_t>(i)].block;
        std::array<Move, maxDestinationsFrom> moves{};
        const int count =
            candidateMoves(trial_, railway, from, refused, effort_.maxCandidates - judged, moves);
        if (count == 0) {
            const Block& block = railway.block(from);
            const int start = startUpTime(railway.train(block.train));
            const bool due = block.state == BlockState::Standing && block.timer <= start;
            if (due && noMove == 0) noMove = from;
            if (!due && notYet == 0) {
                notYet = from;
                notYetIn = std::max(1, block.state == BlockState::Standing ? block.timer - start
                                                                           : block.timer);
            }
            held.now.add(from);
            continue;
        }
        // Holding it back is judged as one more candidate.
        judged += count + 1;
        int best = -1;
        int bestValue = 0;
        for (int k = 0; k < count; ++k) {
            const int value =
                playAhead(ahead_, effort_, railway, &moves[static_cast<size_t>(k)], held, record);
            if (best < 0 || value > bestValue) {
                best = k;
                bestValue = value;
                if (record != nullptr) bestOutcome = outcome;
            }
        }
        HeldBack holding = held;
        holding.now.add(from);
        holding.longer.add(from);
        const Move& chosen = moves[static_cast<size_t>(best)];
        const int holdValue = playAhead(ahead_, effort_, railway, nullptr, holding, record);
        if (holdValue > bestValue) {
            if (why != nullptr && !explained) {
                *why = holdReason(railway, chosen, bestOutcome, outcome, effort_.horizon);
                explained = true;
            }
            held = holding;
            continue;
        }
        if (choice_ == Choice::FirstBetter) {
            if (why != nullptr)
                *why = moveReason(railway, chosen, bestOutcome, outcome, effort_.horizon);
            return moveDecision(railway, chosen);
        }
        // The trains after it are judged with it moved as their plays move it.
        if (!gainFound || bestValue - holdValue > mostGain) {
            gainFound = true;
            mostGain = bestValue - holdValue;
            gainMove = chosen;
            if (why != nullptr)
                gainWhy = moveReason(railway, chosen, bestOutcome, outcome, effort_.horizon);
        }
    }
    if (gainFound) {
        if (why != nullptr) *why = gainWhy;
        return moveDecision(railway, gainMove);
    }
    if (why != nullptr && !explained && noMove != 0) {
        why->kind = ReasonKind::NoFreeTrack;
        why->block = noMove;
        why->horizon = effort_.horizon;
    } else if (why != nullptr && !explained && notYet != 0) {
        why->kind = ReasonKind::NotYetDue;
        why->block = notYet;
        why->dueIn = notYetIn;
        why->horizon = effort_.horizon;
    }
    return {};
}

PlayedOn playOn(const Picture& picture, const Move& move, const Effort& effort) {
    Planner planner{effort};
    Lookahead line;
    Picture now;
    auto play = [&](bool withMove) {
        line.load(picture.line);
        if (withMove) line.move(move.from, move.to);
        std::vector<Move> barred;
        for (int m = 0; m < effort.horizon; ++m) {
            barred.clear();
            if (withMove && m == 0) barred.push_back(move);
            if (!withMove && m < effort.holdMinutes)
                for (int to = 1; to <= picture.line.blockCount; ++to)
                    barred.push_back({move.train, move.from, to});
            // The autopilot's moves of the minute, as at the keyboard: each tried once.
            for (int k = 0; k < trainCapacity; ++k) {
                now.line = line.line();
                const Decision d = planner.decide(now, barred);
                if (d.wait) break;
                barred.push_back(d.move);
                line.move(d.move.from, d.move.to);
            }
            line.tick();
        }
        return line.line().score - pointsOwed(line.line());
    };
    PlayedOn played;
    played.moved = play(true);
    played.held = play(false);
    return played;
}

}  // namespace quillory::autopilot
