/*
 * Leads a new player through a shift step by step, standing between the game and the inner
 * terminal it passes everything on to. At each command prompt the guide works out which steps the
 * last command has ended, picks the next step that suits the railway as it is, and writes its text
 * over a copy of the screen. What the player does is learnt from the texts on the screen, from the
 * game's events and from comparing the blocks before and after a command. The free functions at
 * the top only read the railway, and try moves on copies of it, so looking for a suggestion leaves
 * the game as it was.
 */
#include "app/learn.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <span>

#include "autopilot/picture.h"
#include "display/primitives.h"
#include "model/alert.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "movement/move_rules.h"
#include "movement/move_texts.h"
#include "platform/screen_layout.h"

namespace quillory::learn {

namespace {

// noteScreen looks for these exact words at column 1 of row 3; if the screen's heading is
// reworded, the arrivals step no longer ends.
constexpr std::string_view arrivalsHeading = "Arrivals/departures expected";
// The legend of both diagrams, on row 2: the guide writes only over a diagram.
constexpr std::string_view diagramLegend = "D - other screen";
constexpr int legendColumn = 17;
constexpr int legendRow = 2;
// The two work trains of the roster, of which at most one runs.
constexpr int workTrains[] = {28, 29};
// The first block of the east diagram (Marcel, drawn on both).
constexpr int eastDiagramFrom = blk::MCW;

// Takes blanks off the end only, so that padded codes and symbols can stand inside a sentence.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string codeOf(const Railway& railway, int block) { return trimmed(railway.block(block).code); }

std::string symbolOf(const Railway& railway, int train) {
    return trimmed(railway.train(train).symbol);
}

// Entry tracks and the work train's siding do not count as the line.
bool onLine(int block) { return !isEntryTrack(block) && block != blk::WFH; }

// A train is in the block itself, not only booked through it.
bool trainIn(const Block& block) {
    return block.train != 0 &&
           (block.state == BlockState::Standing || block.state == BlockState::Passing);
}

bool onDiagram(Diagram diagram, int block) {
    if (block == blk::CH_ARR || block == blk::CH_DEP) return diagram == Diagram::East;
    // The two ranges overlap at Marcel, so a block there can be on both diagrams. The CH blocks
    // are settled above, whatever their numbers.
    return diagram == Diagram::East ? block >= eastDiagramFrom : block <= blk::MC1;
}

bool isLightHelpers(const Railway& railway, int train) {
    return train != 0 && railway.train(train).trainClass == TrainClass::LightHelpers;
}

// A schedTime of 0 means that the train does not run this shift. The result is 0 when neither
// runs, so callers must rule out train 0 before comparing with it.
int workTrainOf(const Railway& railway) {
    for (int t : workTrains)
        if (railway.train(t).schedTime != 0) return t;
    return 0;
}

// Two trains running opposite ways stand or pass at one station, on two of its tracks.
bool trainsMeet(const Railway& railway) {
    for (int a = 1; a <= railway.blockCount; ++a) {
        const Block& first = railway.block(a);
        // Station 0 stands for a block at no station; without this test two trains out on the line
        // could seem to share one.
        if (first.station == 0 || !onLine(a) || !trainIn(first)) continue;
        for (int b = a + 1; b <= railway.blockCount; ++b) {
            const Block& second = railway.block(b);
            if (second.station != first.station || !onLine(b) || !trainIn(second) ||
                second.train == first.train)
                continue;
            if (isEastbound(railway, a) != isEastbound(railway, b)) return true;
        }
    }
    return false;
}

// Where each train on the line is bound: the end of its route, or where it stands.
std::array<int, trainCapacity + 1> frontsOf(const Railway& railway) {
    std::array<int, trainCapacity + 1> front{};
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (!onLine(b) || block.train == 0) continue;
        // A destination wins over the block the train is in, in whichever order they are found.
        // Eastbound from block 12 to 20, the entry is 12 and then becomes 20; westbound from 12 to
        // 8, it is 8 first and the block 12 leaves it alone. It stays 0 for a train not on the
        // line.
        int& f = front[static_cast<size_t>(block.train)];
        if (block.state == BlockState::Destination)
            f = b;
        else if (f == 0 && trainIn(block))
            f = b;
    }
    return front;
}

// The nearest two trains coming towards each other: an eastbound one west of a westbound
// one, or both bound for one station. Light helpers count; the work train on its siding
// does not.
struct Pair {
    int east = 0;
    int west = 0;
    // The fronts are the blocks from frontsOf, so they may lie ahead of where the trains now are.
    int eastFront = 0;
    int westFront = 0;
    bool atOneStation = false;
};
std::optional<Pair> approachingPair(const Railway& railway) {
    const auto front = frontsOf(railway);
    std::optional<Pair> best;
    int gap = 0;
    for (int e = 1; e <= trainCapacity; ++e) {
        const int a = front[static_cast<size_t>(e)];
        if (a == 0 || !isEastbound(railway, a)) continue;
        for (int w = 1; w <= trainCapacity; ++w) {
            const int b = front[static_cast<size_t>(w)];
            if (b == 0 || w == e || isEastbound(railway, b)) continue;
            const int station = railway.block(a).station;
            const bool together = station != 0 && railway.block(b).station == station;
            // Block numbers rise towards the east, so a westbound front below the eastbound one
            // means the two have already passed, unless they share a station.
            if (b < a && !together) continue;
            // With an eastbound front at 10 and westbound fronts at 18 and 14, the gaps are 8 and
            // 4 and the second pair is kept. A shared station counts as 0 and so beats any pair
            // still apart; on a tie the first pair found stays.
            const int g = together ? 0 : b - a;
            if (!best || g < gap) {
                gap = g;
                best = Pair{e, w, a, b, together};
            }
        }
    }
    return best;
}

// Whether the rules take the move, tried on a copy of the railway: a route reserved and
// nothing refused.
bool rulesTake(const Railway& railway, int from, int to) {
    // The order is carried out in full on the copy, with random draws of its own, so neither the
    // railway nor the game's sequence of draws is disturbed.
    Railway trial = railway;
    Random draws;
    Events events;
    orderMove(trial, draws, events, from, to);
    for (const Event& e : events)
        if (e.kind == EventKind::MoveRefused || e.kind == EventKind::RouteNotClear ||
            e.kind == EventKind::PointsLost)
            return false;
    // The absence of a refusal is not enough: the block must also have become a train's
    // destination.
    return trial.block(to).state == BlockState::Destination && trial.block(to).train != 0;
}

// Whether the rules refuse the move for what it is, at no cost (no wrong route, no route
// that is not clear), tried on a copy of the railway.
bool rulesRefuse(const Railway& railway, int from, int to) {
    Railway trial = railway;
    Random draws;
    Events events;
    orderMove(trial, draws, events, from, to);
    bool refused = false;
    for (const Event& e : events) {
        if (e.kind == EventKind::PointsLost || e.kind == EventKind::RouteNotClear) return false;
        if (e.kind == EventKind::MoveRefused) refused = true;
    }
    // Comparing the whole railway makes sure that the refused order changed nothing, so the guide
    // can ask the player to try it.
    return refused && trial == railway;
}

// The next station the train in `from` can be moved to, the way it runs, as the rules
// take it: the tracks in `first` are tried before the rest; 0 when none is open.
int nextStop(const Railway& railway, int from, std::initializer_list<int> first = {}) {
    // The preferred tracks are tried in the order given and without regard to the train's
    // direction.
    for (int b : first)
        if (b != from && rulesTake(railway, from, b)) return b;
    const bool east = isEastbound(railway, from);
    const int station = railway.block(from).station;
    // Goes outward from the train in the direction it runs, so the first block accepted is the
    // nearest in block order.
    for (int b = east ? from + 1 : from - 1; b >= 1 && b <= railway.blockCount;
         b += east ? 1 : -1) {
        const Block& block = railway.block(b);
        const bool arrival = b == blk::BSP_ARR || b == blk::BSF_ARR;
        // The two arrival blocks are allowed although they are not station tracks. Other tracks of
        // the train's own station are passed over, since a move there would bring it no further.
        // These tests come before rulesTake because that copies the railway each time.
        if ((block.kind != BlockKind::StationTrack && !arrival) || block.station == station ||
            isEntryTrack(b))
            continue;
        if (rulesTake(railway, from, b)) return b;
    }
    return 0;
}

// The block of a train that stands where a move may start: one waiting for orders on the
// diagram shown first, then any on it, then any on the line.
int trainToLookAt(const Railway& railway, Diagram diagram) {
    int standing = 0;
    int anywhere = 0;
    for (int b = 1; b <= railway.blockCount; ++b) {
        if (!onLine(b) || !hasTrainToMove(railway, b)) continue;
        const bool shown = onDiagram(diagram, b);
        if (shown && waitsForOrders(railway.block(b))) return b;
        // Remembered but not returned yet, as a later block on this diagram may hold a train that
        // waits for orders.
        if (shown && standing == 0) standing = b;
        if (anywhere == 0) anywhere = b;
    }
    return standing != 0 ? standing : anywhere;
}

// A numbered station track with no train on the diagram shown (one of the tracks that
// are named as the station's letters and a number).
int freeTrackShown(const Railway& railway, Diagram diagram) {
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.kind == BlockKind::StationTrack && block.state == BlockState::Free &&
            block.train == 0 && onDiagram(diagram, b) &&
            std::isdigit(static_cast<unsigned char>(block.code[2])))
            return b;
    }
    return 0;
}

// The name of a {placeholder} at `at` (just after the brace), or empty.
std::string_view placeholderAt(std::string_view text, size_t at, size_t& end) {
    // Without a closing brace the name comes back empty, matches no placeholder, and filledText
    // copies the brace as plain text.
    end = text.find('}', at);
    if (end == std::string_view::npos) return {};
    return text.substr(at, end - at);
}

// Keys are taken only while the game waits at the command prompt.
bool atPrompt(const Screen& screen, int ms) {
    // A negative ms, a wait without limit, does not count as the prompt even if the same words are
    // on the message line.
    return ms >= 0 && messageLineStartsWith(screen, commandPrompt);
}

bool blankRow(const Screen& screen, int row) {
    // Only the characters are compared: a row of coloured blanks is still blank.
    for (int c = 1; c <= Screen::columns; ++c)
        if (screen.at(c, row).ch != U' ') return false;
    return true;
}

}  // namespace

// Sums up the start of the shift: the trains already on the line, by direction, and those due to
// enter within the hour.
FirstHour firstHourOf(const Railway& railway) {
    FirstHour hour;
    std::array<bool, trainCapacity + 1> placed{};
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.train == 0 || isEntryTrack(b)) continue;
        // Marked before the siding is passed over, so that a train standing there is known to be
        // placed, though it is not counted on the line.
        placed[static_cast<size_t>(block.train)] = true;
        if (b == blk::WFH) continue;
        ++hour.onLine;
        if (isEastbound(railway, b))
            ++hour.eastbound;
        else
            ++hour.westbound;
        if (isPushed(railway.train(block.train)) && b >= blk::WF1 && b <= blk::SU3)
            hour.helpersNearSummit = true;
    }
    for (int t = 1; t <= trainCapacity; ++t) {
        const Train& train = railway.train(t);
        if (train.schedTime == 0 || placed[static_cast<size_t>(t)]) continue;
        if (train.trainClass == TrainClass::WorkTrain ||
            train.trainClass == TrainClass::LightHelpers)
            continue;
        const int due = expectedTime(train);
        // The hour includes its first minute and not its last: with a shiftStart of 360, trains
        // due at 360 and 419 count and one due at 420 does not.
        if (due >= railway.shiftStart && due < railway.shiftStart + 60) ++hour.entering;
    }
    if (const int w = workTrainOf(railway)) hour.workTrainDue = expectedTime(railway.train(w));
    return hour;
}

// Puts the values in place of the placeholders in one pass, so a value that itself holds braces is
// not filled again. With train "803", "Send {train} to {x}" becomes "Send 803 to {x}", the unknown
// name staying as written.
std::string filledText(std::string_view text, const Fill& fill) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            out += text[i];
            continue;
        }
        size_t end = 0;
        const std::string_view name = placeholderAt(text, i + 1, end);
        const std::string* value = name == "train"     ? &fill.train
                                   : name == "from"    ? &fill.from
                                   : name == "to"      ? &fill.to
                                   : name == "east"    ? &fill.east
                                   : name == "west"    ? &fill.west
                                   : name == "free"    ? &fill.free
                                   : name == "time"    ? &fill.time
                                   : name == "minutes" ? &fill.minutes
                                   : name == "step"    ? &fill.step
                                   : name == "steps"   ? &fill.steps
                                                       : nullptr;
        if (value == nullptr) {
            out += text[i];
            continue;
        }
        out += *value;
        // Stands on the closing brace, which the loop's own step then passes.
        i = end;
    }
    return out;
}

// Cuts a text into plain runs and keys, the keys being what stands in square brackets: "Press [D]
// now" gives "Press ", the key "D" and " now".
std::vector<Run> runsOf(std::string_view filled) {
    std::vector<Run> runs;
    std::string plain;
    for (size_t i = 0; i < filled.size(); ++i) {
        const size_t close = filled[i] == '[' ? filled.find(']', i + 1) : std::string_view::npos;
        // An opening bracket with no partner, or an empty pair, is kept as ordinary text.
        if (close == std::string_view::npos || close == i + 1) {
            plain += filled[i];
            continue;
        }
        // The plain text collected so far goes out before the key, which keeps the runs in reading
        // order; an empty run is not stored.
        if (!plain.empty()) runs.push_back({plain, false});
        plain.clear();
        runs.push_back({std::string(filled.substr(i + 1, close - i - 1)), true});
        i = close;
    }
    if (!plain.empty()) runs.push_back({plain, false});
    return runs;
}

std::string shownText(std::string_view filled) {
    std::string out;
    for (const Run& run : runsOf(filled))
        out += run.text;
    return out;
}

// The null test must come first, because the last one reads through game_. Leaving with Esc and
// running out of steps both end the guiding, as does the end of the shift.
bool Guide::guiding() const {
    return game_ != nullptr && started_ && !left_ && !finished_ && !game_->railway.shiftOver;
}

// Steps that were skipped count as well, since chooseStep marks them done.
int Guide::stepsDone() const {
    return static_cast<int>(std::count(done_.begin(), done_.end(), true));
}

bool Guide::holdsClock() const { return guiding() && text_ != nullptr && text_->holdsClock; }

// Null is an ordinary answer: a step with no text for the situation is passed over by chooseStep.
const GuideText* Guide::textFor(Step s, Situation situation) const {
    for (const GuideText& t : guideTexts)
        if (t.step == s && t.situation == situation) return &t;
    return nullptr;
}

// Works out what a step would say at this moment: the situation, the values for its placeholders,
// and the suggested move if there is one. A step with nothing left to show asks to be skipped;
// marking it done is left to chooseStep. Cases that only break keep the defaults of Look.
Guide::Look Guide::lookAt(Step s) const {
    const Railway& railway = game_->railway;
    Look look;
    Fill& fill = look.fill;
    switch (s) {
    case Step::EastHalf:
    case Step::WestHalf:
    case Step::Arrivals:
    case Step::Pace:
    case Step::Finish:
        break;
    case Step::Move: {
        autopilot::Planner planner;
        // Refused moves are kept from the planner only within the minute they were refused in, as
        // the railway may allow them in the next.
        const bool thisMinute = refusedMinute_ == railway.timeNow;
        const autopilot::Decision d =
            planner.decide(autopilot::buildPicture(railway),
                           thisMinute ? std::span<const autopilot::Move>(refusedMoves_)
                                      : std::span<const autopilot::Move>());
        if (!d.wait) {
            look.situation = Situation::Suggested;
            look.move = d.move;
            fill.train = d.symbol;
            fill.from = d.fromCode;
            fill.to = d.toCode;
        } else if (!trainsWaitForOrders(railway)) {
            look.situation = Situation::NotYet;
        }
        break;
    }
    case Step::Refusal: {
        // A train with helpers sent past Summit, which the rules refuse; else a track
        // with no train, which the move dialogue refuses.
        for (int b = 1; b < blk::SU1; ++b) {
            const Block& block = railway.block(b);
            if (!onLine(b) || !waitsForOrders(block) || !isPushed(railway.train(block.train)) ||
                !rulesRefuse(railway, b, blk::MO1))
                continue;
            look.situation = Situation::Suggested;
            fill.from = codeOf(railway, b);
            fill.to = codeOf(railway, blk::MO1);
            break;
        }
        // The break in the loop left only the loop; this one leaves the case, so that the free
        // track is not looked for as well.
        if (look.situation == Situation::Suggested) break;
        const int free = freeTrackShown(railway, game_->diagram);
        if (free == 0) look.skip = true;
        fill.free = free != 0 ? codeOf(railway, free) : "";
        break;
    }
    case Step::Points: {
        const int b = trainToLookAt(railway, game_->diagram);
        if (b == 0)
            look.situation = Situation::NotYet;
        else
            fill.from = codeOf(railway, b);
        break;
    }
    case Step::Meet: {
        const std::optional<Pair> pair = approachingPair(railway);
        if (!pair) {
            look.situation = Situation::NotYet;
            break;
        }
        fill.east = symbolOf(railway, pair->east);
        fill.west = symbolOf(railway, pair->west);
        // Until both are bound for one station the text can name only the trains; then the track
        // of each is known too, the westbound's as `from` and the eastbound's as `to`.
        if (pair->atOneStation) {
            look.situation = Situation::Coming;
            fill.from = codeOf(railway, pair->westFront);
            fill.to = codeOf(railway, pair->eastFront);
        }
        break;
    }
    case Step::HelpersOff: {
        look.situation = Situation::NotYet;
        int nearest = 0;
        for (int b = 1; b <= railway.blockCount; ++b) {
            const Block& block = railway.block(b);
            if (!onLine(b) || !trainIn(block) || !isPushed(railway.train(block.train))) continue;
            fill.train = symbolOf(railway, block.train);
            fill.from = codeOf(railway, b);
            if (isSummitHelperTrack(b) && block.state == BlockState::Standing) {
                look.situation = Situation::Now;
                // Of the two tracks SU2 and SU3, names the one the train is not standing on.
                fill.to = codeOf(railway, b == blk::SU2 ? blk::SU3 : blk::SU2);
                break;
            }
            if (waitsForOrders(block)) {
                // The two Summit tracks are tried first, so the train is sent where its helpers
                // can come off, if the rules take it.
                if (const int to = nextStop(railway, b, {blk::SU2, blk::SU3})) {
                    look.situation = Situation::Suggested;
                    fill.to = codeOf(railway, to);
                    break;
                }
            }
            // The scan runs from west to east, so this ends as the easternmost train with helpers
            // that neither branch above could use.
            nearest = b;
        }
        if (look.situation == Situation::NotYet && nearest != 0) {
            look.situation = Situation::Coming;
            fill.train = symbolOf(railway, railway.block(nearest).train);
        }
        break;
    }
    case Step::HelpersHome: {
        look.situation = Situation::NotYet;
        bool running = false;
        for (int b = 1; b <= railway.blockCount; ++b) {
            const Block& block = railway.block(b);
            if (!onLine(b) || !isLightHelpers(railway, block.train)) continue;
            if (block.state != BlockState::Standing) {
                running = true;
                continue;
            }
            fill.train = symbolOf(railway, block.train);
            fill.from = codeOf(railway, b);
            if (waitsForOrders(block)) {
                if (const int to = nextStop(railway, b)) {
                    look.situation = Situation::Now;
                    fill.to = codeOf(railway, to);
                    break;
                }
                continue;
            }
            // The search goes on after this, because helpers in a later block may be ready to move
            // now, which takes precedence.
            look.situation = Situation::Coming;
            fill.minutes = std::to_string(block.timer);
        }
        // Helpers off and none left to send: they went home without the guide.
        if (look.situation == Situation::NotYet && (running || done(Step::HelpersOff)))
            look.skip = true;
        break;
    }
    case Step::WorkTrain: {
        const int w = workTrainOf(railway);
        const Block& siding = railway.block(blk::WFH);
        // Once the work train has left its siding, or if none runs this shift, the step has
        // nothing to show.
        if (w == 0 || siding.train != w) {
            look.skip = true;
            break;
        }
        fill.train = symbolOf(railway, w);
        fill.time = clockText(expectedTime(railway.train(w)));
        // Even when the train waits for orders, the step becomes Due only if some track is open to
        // it; otherwise it keeps the default situation, with the train and its time filled in.
        if (waitsForOrders(siding)) {
            const int to = nextStop(railway, blk::WFH);
            if (to != 0) {
                look.situation = Situation::Due;
                fill.to = codeOf(railway, to);
            }
        }
        break;
    }
    }
    return look;
}

// Marks the steps that something the player did, or that happened on the railway, brings to an
// end. `train` is the train concerned, or 0 when there is none.
void Guide::end(Ends what, int train) {
    const Railway& railway = game_->railway;
    // With onlyShown, nothing but the step on display can end; without it a step is done even
    // before its turn, so the player is not asked for what has already been achieved.
    auto finish = [&](Ends e, bool onlyShown) {
        for (int i = 0; i < stepCount; ++i) {
            const Step s = static_cast<Step>(i);
            if (done_[static_cast<size_t>(i)] || (onlyShown && current_ != s)) continue;
            if (endsOf(s) == e) done_[static_cast<size_t>(i)] = true;
        }
    };
    switch (what) {
    case Ends::MoveMade:
        // One move can end several steps: sending light helpers ends the steps for any move as
        // well as those for moving helpers.
        finish(Ends::MoveMade, false);
        if (isLightHelpers(railway, train)) finish(Ends::HelpersMoved, false);
        // Train 0 has to be ruled out, because workTrainOf also gives 0 when no work train runs
        // and the two would match.
        if (train != 0 && train == workTrainOf(railway)) finish(Ends::WorkTrainShown, false);
        break;
    case Ends::Meet:
    case Ends::HelpersCutOff:
    case Ends::HelpersMoved:
        finish(what, false);
        break;
    case Ends::TrainShown:
        finish(Ends::TrainShown, true);
        if (train != 0 && train == workTrainOf(railway)) finish(Ends::WorkTrainShown, true);
        break;
    case Ends::Refused:
        // Remembers the suggested move as refused, so that the planner offers another at the next
        // prompt. The list starts afresh when the minute has changed.
        if (current_ == Step::Move && triedNamed_) {
            if (refusedMinute_ != railway.timeNow) refusedMoves_.clear();
            refusedMinute_ = railway.timeNow;
            refusedMoves_.push_back(named_);
        }
        finish(what, true);
        break;
    default:
        finish(what, true);
        break;
    }
}

// Reads from the game's own screen what the player has brought up or been told. It depends on the
// wording and position of those texts.
void Guide::noteScreen(const Screen& screen) {
    if (!guiding()) return;
    if (screen.text(1, 3, static_cast<int>(arrivalsHeading.size())) == arrivalsHeading)
        end(Ends::ArrivalsShown);
    if (messageLineStartsWith(screen, moveToPrompt)) {
        // The details under the diagram: the arrow, a blank, the symbol in five cells, ": ".
        const std::string symbol = screen.text(3, 22, 5);
        int train = 0;
        // The symbol is compared with its padding, exactly as the five cells show it; the ": "
        // after it confirms that the row holds the train's details.
        for (int t = 1; t <= trainCapacity && train == 0; ++t)
            if (game_->railway.train(t).symbol == symbol && screen.text(8, 22, 2) == ": ")
                train = t;
        // The player has named the train the guide suggested, so a refusal before the next command
        // prompt is put down to that suggestion.
        if (train != 0 && train == named_.train && current_ == Step::Move && text_ != nullptr &&
            text_->situation == Situation::Suggested)
            triedNamed_ = true;
        if (train != 0) end(Ends::TrainShown, train);
    }
    // Refusals known by their message are caught here; those that arrive as events are caught in
    // `happened`.
    if (messageLineStartsWith(screen, nothingToMoveText) ||
        messageLineStartsWith(screen, noSuchPlaceText) ||
        messageLineStartsWith(screen, notPossibleText))
        end(Ends::Refused);
}

// Keeps the state and train of every block as a command begins, for noteMoves to compare at the
// next prompt. Blocks are numbered from 1, hence the extra entry.
void Guide::takeBlocks() {
    const Railway& railway = game_->railway;
    blocks_.resize(static_cast<size_t>(railway.blockCount) + 1);
    for (int b = 1; b <= railway.blockCount; ++b)
        blocks_[static_cast<size_t>(b)] = {static_cast<uint8_t>(railway.block(b).state),
                                           railway.block(b).train};
}

// A route ends on the block it makes the train's destination; between two command prompts
// of one minute nothing but a move does that (the entry tracks aside, which the minute's
// tick fills).
void Guide::noteMoves() {
    // Empty when no command has been given since the last comparison, or when the minute has ended
    // in between.
    if (blocks_.empty()) return;
    const Railway& railway = game_->railway;
    for (int b = 1; b <= railway.blockCount && static_cast<size_t>(b) < blocks_.size(); ++b) {
        const Block& block = railway.block(b);
        const BlockSeen& before = blocks_[static_cast<size_t>(b)];
        if (isEntryTrack(b) || block.state != BlockState::Destination || block.train == 0) continue;
        // If block 14 was free and is now the destination of train 7, train 7 was moved. A route
        // that stood there before with the same train does not count again.
        if (before.state != static_cast<uint8_t>(BlockState::Destination) ||
            before.train != block.train)
            end(Ends::MoveMade, block.train);
    }
    // Dropped after use, so that one move is not counted at two prompts.
    blocks_.clear();
}

// Prefers, in this order, the current step while its text is ready, the first ready step, and the
// first step that can only say it is waiting. Keeping the current step stops the message from
// jumping about while the player follows it.
void Guide::chooseStep() {
    // More than a test: it fills in the Look and marks a step done when lookAt asks to skip it.
    auto eligible = [&](Step s, Look& look) {
        if (done(s)) return false;
        // The closing step has to wait until every other step is done or skipped.
        if (s == Step::Finish) {
            for (int i = 0; i < stepCount; ++i)
                if (static_cast<Step>(i) != Step::Finish && !done_[static_cast<size_t>(i)])
                    return false;
        }
        look = lookAt(s);
        if (look.skip) {
            done_[static_cast<size_t>(s)] = true;
            return false;
        }
        return textFor(s, look.situation) != nullptr;
    };
    std::optional<Step> chosen;
    Look look;
    if (current_) {
        Look mine;
        if (eligible(*current_, mine) && textFor(*current_, mine.situation)->ready) {
            chosen = current_;
            look = mine;
        }
    }
    std::optional<Step> waiting;
    Look waitingLook;
    for (int i = 0; i < stepCount && !chosen; ++i) {
        const Step s = static_cast<Step>(i);
        Look l;
        if (!eligible(s, l)) continue;
        if (textFor(s, l.situation)->ready) {
            chosen = s;
            look = l;
        } else if (!waiting) {
            waiting = s;
            waitingLook = l;
        }
    }
    if (!chosen && waiting) {
        chosen = waiting;
        look = waitingLook;
    }
    // With no step left to show, finished_ makes guiding() false and the terminal calls pass
    // straight through from then on.
    if (!chosen) {
        finished_ = true;
        current_.reset();
        text_ = nullptr;
        line_.clear();
        return;
    }
    // Taken only when the step changes. Renewing it at each prompt would lose the change of pace
    // that atCommandPrompt compares it with.
    if (chosen != current_) paceAtStart_ = game_->minuteWait;
    current_ = chosen;
    text_ = textFor(*chosen, look.situation);
    // noteScreen and `end` use this later to tell whether the player tried the move the text
    // names.
    named_ = look.move;
    line_ = filledText(text_->text, look.fill);
    Fill count;
    // Counts steps done, not the place in the list, since steps may end out of order: with three
    // done it shows 4, and it stops at stepCount.
    count.step = std::to_string(std::min(stepsDone() + 1, stepCount));
    count.steps = std::to_string(stepCount);
    notice_ = filledText(guideNotice, count);
}

// What the last command achieved has to be settled before chooseStep, or the player would be shown
// a step already completed.
void Guide::atCommandPrompt() {
    const Railway& railway = game_->railway;
    noteMoves();
    // The last command is over, so a refusal from now on needs a new attempt at the suggestion.
    triedNamed_ = false;
    if (current_ == Step::EastHalf && game_->diagram == Diagram::West) end(Ends::WestShown);
    if (current_ == Step::WestHalf && game_->diagram == Diagram::East) end(Ends::EastShown);
    if (current_ == Step::Pace && game_->minuteWait != paceAtStart_) end(Ends::PaceChanged);
    if (trainsMeet(railway)) end(Ends::Meet);
    chooseStep();
}

bool Guide::overlays(const Screen& screen) const {
    return guiding() && text_ != nullptr &&
           screen.text(legendColumn, legendRow, static_cast<int>(diagramLegend.size())) ==
               diagramLegend;
}

// Gives back either the game's screen or the guide's copy. The copy is a member that the next call
// writes again, so the reference should be used at once.
const Screen& Guide::shown(const Screen& screen) {
    if (!overlays(screen)) return screen;
    // An empty message row is treated like the prompt, so the step stays in view; any other
    // message of the game is left to be read.
    const bool prompt =
        messageLineStartsWith(screen, commandPrompt) || blankRow(screen, messageRow);
    const bool from = messageLineStartsWith(screen, moveFromPrompt);
    const bool to = messageLineStartsWith(screen, moveToPrompt);
    const bool notice = blankRow(screen, noticeRow);
    // During a move only the notice row is used, and only when blank, because the message row
    // holds the question the player is answering.
    if (!prompt && !((from || to) && notice)) return screen;
    shown_ = screen;
    const ColourScheme& scheme = game_->scheme;
    const Cell plain = screen.at(Screen::columns, messageRow);
    // The step in the colour of the game's messages, the notice in the normal colours; the
    // keys lit as the prompts light them.
    auto writeRuns = [&](int row, std::string_view filled, int colour) {
        // The row is cleared to its end first, so that nothing of a longer prompt remains behind a
        // shorter text.
        shown_.gotoXY(1, row);
        shown_.setBackground(plain.bg);
        shown_.setTextColour(plain.fg);
        shown_.clearToEndOfLine();
        shown_.gotoXY(1, row);
        for (const Run& run : runsOf(filled)) {
            shown_.setTextColour(run.key ? scheme.highlightColour : colour);
            shown_.write(run.text);
        }
    };
    if (prompt) {
        writeRuns(messageRow, line_, scheme.infoColour);
        if (notice) writeRuns(noticeRow, notice_, plain.fg);
    } else {
        writeRuns(noticeRow, from ? moveFromNotice : moveToNotice, plain.fg);
    }
    // Writing has moved the copy's cursor; it goes back to where the game has it, which matters
    // while the player types a place.
    shown_.gotoXY(screen.cursorColumn(), screen.cursorRow());
    shown_.setCursorVisible(screen.cursorVisible());
    return shown_;
}

void Guide::present(const Screen& screen) {
    // Notes the game's screen and not the copy, in which the guide's text may cover the words it
    // looks for.
    noteScreen(screen);
    inner_.present(shown(screen));
}

void Guide::delayMs(const Screen& screen, int ms) {
    noteScreen(screen);
    inner_.delayMs(shown(screen), ms);
}

// A key that waitForInput has taken from the terminal and kept still counts as waiting for the
// game.
bool Guide::keyWaiting() { return pending_.has_value() || inner_.keyWaiting(); }

int Guide::readKey(const Screen& screen) {
    // The kept key is handed out once, ahead of newer ones, so the keys reach the game in the
    // order typed.
    if (pending_) {
        const int key = *pending_;
        pending_.reset();
        return key;
    }
    noteScreen(screen);
    return inner_.readKey(shown(screen));
}

// Runs the guide at the command prompt: it starts there, brings its step up to date, and looks at
// each key before the game does. Other waits go to the inner terminal with the screen that shown()
// gives.
bool Guide::waitForInput(const Screen& screen, int ms) {
    if (game_ == nullptr) return inner_.waitForInput(screen, ms);
    const bool prompt = atPrompt(screen, ms);
    // Set before noteScreen, which does nothing until the guide has started.
    if (prompt && !started_ && !game_->railway.shiftOver) started_ = true;
    noteScreen(screen);
    if (prompt && guiding()) atCommandPrompt();
    // guiding() is asked again because atCommandPrompt may just have run out of steps.
    if (!prompt || !guiding()) return inner_.waitForInput(shown(screen), ms);
    if (pending_) return true;
    // The command prompt with a step on the message line.
    int64_t until = inner_.nowMs() + ms;
    for (;;) {
        const bool hold = holdsClock();
        // A step that holds the clock waits without limit. Otherwise only the rest of the game's
        // time is used: of 1000 ms with 400 gone, 600 remain, and never less than 0, which would
        // mean no limit.
        const int left = hold ? -1 : static_cast<int>(std::max<int64_t>(until - inner_.nowMs(), 0));
        if (!inner_.waitForInput(shown(screen), left)) return false;
        // A click is not read here but left in the terminal for the game. A key has to be read to
        // tell whether it is Esc, and is then kept in pending_.
        if (!inner_.clickWaiting() && inner_.keyWaiting()) {
            const int key = inner_.readKey(shown(screen));
            // At the last step, which names Esc as the options menu's, Esc is the game's.
            if (key == keys::Esc && current_ != Step::Finish) {
                // The guide is left; the game waits on as it would have.
                left_ = true;
                // While the clock was held the time the player spent reading does not count, so
                // the game gets its full wait from now; otherwise just the remainder.
                if (hold) until = inner_.nowMs() + ms;
                const int rest = static_cast<int>(std::max<int64_t>(until - inner_.nowMs(), 0));
                return inner_.waitForInput(screen, rest);
            }
            pending_ = key;
        } else if (!inner_.clickWaiting()) {
            // Woken with neither a key nor a click: waits again, with the time left worked out
            // afresh.
            continue;
        }
        // The blocks are taken before the game acts on the command, so that its effect shows in
        // the comparison at the next prompt.
        takeBlocks();
        end(Ends::AnyCommand);
        return true;
    }
}

// The minute's own changes must not be taken for a move by the player, so the blocks kept for
// comparison are dropped. Meets are looked for here as well, without waiting for the next prompt.
void Guide::endOfMinute(const Railway& railway) {
    blocks_.clear();
    if (guiding() && trainsMeet(railway)) end(Ends::Meet);
}

void Guide::happened(const Railway& /*railway*/, const Event& event) {
    if (!guiding()) return;
    switch (event.kind) {
    case EventKind::MoveRefused:
    case EventKind::RouteNotClear:
        end(Ends::Refused);
        break;
    case EventKind::PointsLost:
        // Points can be lost for other reasons; only a wrong route counts as an order refused.
        if (event.text == wrongRouteReason) end(Ends::Refused);
        break;
    case EventKind::HelpersCutOff:
        end(Ends::HelpersCutOff);
        break;
    default:
        break;
    }
}

}  // namespace quillory::learn
