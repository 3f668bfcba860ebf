#pragma once
#include <string>
#include <string_view>

#include "autopilot/planner.h"
#include "model/railway.h"

namespace quillory::autopilot {

// The words of a reason, one text for each kind the planner's judgement names. In a text,
// {train} is the train the reason is about, {to} the place code of the move's end,
// {from} that of its start, {points} and {standing} the figures of the look ahead, {other}
// and {minutes} the train held up and by how long, {due} the minutes until it needs orders.
struct ReasonText {
    ReasonKind kind;
    std::string_view text;
};
inline constexpr ReasonText reasonTexts[] = {
    {ReasonKind::MoveSavesPoints,
     "Waiting here costs about {points} in the next hour; the line to {to} is clear"},
    {ReasonKind::MoveSavesWaiting,
     "Waiting here costs no points in the next hour but {standing} of trains standing"},
    {ReasonKind::MoveNoWorse, "Moving now is no worse than waiting; the line to {to} is clear"},
    {ReasonKind::HelpersOff, "Its helpers come off at Summit: they need the move to {to}"},
    {ReasonKind::HeldBackDelays, "Moving {train} to {to} would hold up {other} about {minutes}"},
    {ReasonKind::HeldBackCosts,
     "Moving {train} to {to} would cost about {points} in the next hour"},
    {ReasonKind::HeldBackStanding,
     "Moving {train} to {to} would leave trains standing {standing} more in the next hour"},
    {ReasonKind::HeldBackNoGain, "Moving {train} to {to} gains nothing in the next hour"},
    {ReasonKind::NoFreeTrack, "{train} waits at {from}: no track it may go to is open"},
    {ReasonKind::NotYetDue, "{train} needs orders at {from} in {due}; nothing to move before"},
    {ReasonKind::NothingDue, "No train needs orders in the next few minutes"},
};

// A reason as the hint shows it: the train it is about as the move dialogue would show it
// (on the row of the train's details; empty when it is about no train), and the judgement
// (on the message line).
struct ReasonShown {
    std::string train;
    std::string judgement;
};

// The reason in words, from the railway it was judged on (the autopilot's picture).
ReasonShown reasonInWords(const Railway& railway, const Reason& why);

// "1-57, passenger for Portland, 3 minutes in hand".
std::string trainInWords(const Railway& railway, int block);

}  // namespace quillory::autopilot
