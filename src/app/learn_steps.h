#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace quillory::learn {

// The steps of the guide of quillory --learn. When more than one can be done, the guide
// takes the first of them in this order.
enum class Step : uint8_t {
    EastHalf,     // what the east diagram shows, and D
    WestHalf,     // the west diagram, and D back
    Move,         // a move typed: space, from, to
    Refusal,      // how a move that cannot be made is answered
    Points,       // what loses points: a train's time in its details
    Arrivals,     // the arrivals screen
    Pace,         // the clock's pace
    Meet,         // two trains pass at a station
    HelpersOff,   // helpers cut off at Summit
    HelpersHome,  // light helpers sent home
    WorkTrain,    // the work train on Woodford's siding
    Finish,       // the guide's last word
};
inline constexpr int stepCount = 12;

// Where a step stands on the line, which decides the text it shows.
enum class Situation : uint8_t {
    Now,        // it can be done at once
    Suggested,  // a move that can be made at once is named (for Move, the autopilot's)
    Coming,     // what it needs is on its way (helpers climbing, helpers being cut off, two
                // trains bound for one station)
    NotYet,     // nothing it needs is on the line yet
    Due,        // WorkTrain: the work train waits for orders
};

// What ends a step: what the game did at the player's command, or what the player
// brought about on the line.
enum class Ends : uint8_t {
    WestShown,       // the west diagram is shown
    EastShown,       // the east diagram is shown
    MoveMade,        // a route was reserved for a train
    Refused,         // a refusal on the message line
    TrainShown,      // a train's details under the diagram, at "Move to: "
    ArrivalsShown,   // the arrivals screen
    PaceChanged,     // + or - changed the pace
    Meet,            // two trains running opposite ways stand or pass at one station
    HelpersCutOff,   // helpers came off a train at Summit
    HelpersMoved,    // a route was reserved for light helpers
    WorkTrainShown,  // the work train's details, at "Move to: "
    AnyCommand,      // any command
};

// One text of the guide. In a text, [K] names a key (shown as K, lit as the game lights the
// keys it takes) and {name} stands for what the line shows now:
//   {train} a train's symbol, {from} and {to} place codes, {east} and {west} the symbols of
//   two trains running opposite ways, {free} a track with no train, {time} a clock time,
//   {minutes} a number of minutes.
struct GuideText {
    Step step;
    Situation situation;
    Ends ends;
    bool ready;       // the player can do it now: it goes before steps that wait
    bool holdsClock;  // the clock stands while it is shown at the command prompt
    std::string_view text;
};

// clang-format off
inline constexpr std::array guideTexts{
    GuideText{Step::EastHalf, Situation::Now, Ends::WestShown, true, true,
        "This is the east half of the line, Marcel over Summit to Mojave. [D]: the west."},
    GuideText{Step::WestHalf, Situation::Now, Ends::EastShown, true, true,
        "The west half, Bakersfield up the valley to Marcel. [D] again: the east half."},
    GuideText{Step::Move, Situation::Suggested, Ends::MoveMade, true, true,
        "{train} blinks: it waits for orders. Move it: [space], {from} [Enter], {to} [Enter]."},
    GuideText{Step::Move, Situation::Now, Ends::MoveMade, true, false,
        "A move: [space], the track a train is on, [Enter], where to, [Enter]. [?] suggests."},
    GuideText{Step::Move, Situation::NotYet, Ends::MoveMade, false, false,
        "No train waits for orders yet; one blinks when it does. [+] runs the clock faster."},
    GuideText{Step::Refusal, Situation::Suggested, Ends::Refused, true, true,
        "A move the rules forbid is refused in red. Try: [space], {from} [Enter], {to} [Enter]."},
    GuideText{Step::Refusal, Situation::Now, Ends::Refused, true, true,
        "A move that cannot be made is refused in red here. Try: [space], {free}, [Enter]."},
    GuideText{Step::Points, Situation::Now, Ends::TrainShown, true, true,
        "Waiting costs a train its time in hand, then points. See: [space], {from}, [Enter]."},
    GuideText{Step::Points, Situation::NotYet, Ends::TrainShown, false, false,
        "Waiting costs a train its time in hand, then points: wait for a train to come."},
    GuideText{Step::Arrivals, Situation::Now, Ends::ArrivalsShown, true, true,
        "[A] lists the trains due within the hour, the work train and helpers to go home."},
    GuideText{Step::Pace, Situation::Now, Ends::PaceChanged, true, true,
        "A minute passes when you give no order. [+] or [-] changes the pace: try one."},
    GuideText{Step::Meet, Situation::Now, Ends::Meet, true, false,
        "{east} and {west} can pass only at a station with two tracks. [?] suggests moves."},
    GuideText{Step::Meet, Situation::Coming, Ends::Meet, true, false,
        "{west} runs to {from} to meet {east} on {to}: trains pass only at stations."},
    GuideText{Step::Meet, Situation::NotYet, Ends::Meet, false, false,
        "A meet needs trains coming both ways: wait for one. [A] lists what is coming."},
    GuideText{Step::HelpersOff, Situation::Now, Ends::HelpersCutOff, true, true,
        "{train}'s helpers come off at Summit: [space], {from} [Enter], {to} [Enter]."},
    GuideText{Step::HelpersOff, Situation::Suggested, Ends::HelpersCutOff, true, true,
        "{train} has helpers, to come off at Summit: [space], {from} [Enter], {to} [Enter]."},
    GuideText{Step::HelpersOff, Situation::Coming, Ends::HelpersCutOff, false, false,
        "{train} climbs with helpers, to come off at Summit, on SU2 or SU3. [?] helps."},
    GuideText{Step::HelpersOff, Situation::NotYet, Ends::HelpersCutOff, false, false,
        "Heavy trains climb with helpers, cut off at Summit: wait for one. [+]: faster."},
    GuideText{Step::HelpersHome, Situation::Now, Ends::HelpersMoved, true, true,
        "Helpers {train} go home light: [space], {from} [Enter], {to} [Enter], then on west."},
    GuideText{Step::HelpersHome, Situation::Coming, Ends::HelpersMoved, false, false,
        "The helpers come off at {from} in {minutes} minutes; then they go home as {train}."},
    GuideText{Step::HelpersHome, Situation::NotYet, Ends::HelpersMoved, false, false,
        "Helpers cut off at Summit run home light to Bakersfield: cut some off first."},
    GuideText{Step::WorkTrain, Situation::Now, Ends::WorkTrainShown, true, true,
        "Work train {train} stays on WFH till {time}. See it: [space], WFH, [Enter]."},
    GuideText{Step::WorkTrain, Situation::Due, Ends::WorkTrainShown, true, true,
        "Work train {train} has work on the line: [space], WFH [Enter], {to} [Enter]."},
    GuideText{Step::Finish, Situation::Now, Ends::AnyCommand, true, true,
        "That is the guide; the shift is yours. [?] suggests a move, [Esc] the options."},
};
// clang-format on

// What ends a step: the same for all its texts (each step has a text for Now).
constexpr Ends endsOf(Step step) {
    for (const GuideText& t : guideTexts)
        if (t.step == step) return t.ends;
    return Ends::AnyCommand;
}

// The notice under the message line while the guide shows a step ({step} and {steps}:
// how far it has come).
inline constexpr std::string_view guideNotice =
    "Guide, step {step} of {steps}. [Esc] leaves the guide; the shift goes on.";

// On the notice line during the move dialogue, while the guide is on.
inline constexpr std::string_view moveFromNotice =
    "Type the code of the train's track, as SU1, and [Enter]; [Enter] alone leaves it.";
inline constexpr std::string_view moveToNotice =
    "Its details are above: type where it goes and [Enter], or [Enter] alone to leave.";

// The widest that each {name} can be on the line.
struct Placeholder {
    std::string_view name;
    int width;
};
inline constexpr std::array placeholders{
    Placeholder{"train", 5}, Placeholder{"from", 3},    Placeholder{"to", 3},
    Placeholder{"east", 5},  Placeholder{"west", 5},    Placeholder{"free", 3},
    Placeholder{"time", 4},  Placeholder{"minutes", 2}, Placeholder{"step", 2},
    Placeholder{"steps", 2},
};

}  // namespace quillory::learn
