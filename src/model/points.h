#pragma once
#include <string_view>

#include "model/events.h"
#include "model/railway.h"

namespace quillory {

// Takes the points off the score and reports the loss.
void losePoints(Railway& railway, Events& events, int points, std::string_view reason,
                int train = 0);
// Adds the points to the score and reports the gain.
void gainPoints(Railway& railway, Events& events, int points, std::string_view reason,
                int train = 0);
// The points a train owes for the minutes it has lost, its time in hand below 0; light
// helpers owe none. It pays them when it leaves the line or at the end of the shift.
inline int lateCharge(const Train& train) {
    if (train.trainClass == TrainClass::LightHelpers || train.allowance >= 0) return 0;
    return -train.allowance;
}
// Takes the train's lateCharge off the score, "delaying train 1-807 en route", when it owes
// any; its time in hand is left as it is.
void chargeLateness(Railway& railway, Events& events, int train);
// A bonus for the timekeeping of passenger or priority train `train`; nothing for 0 points.
void timekeepingBonus(Railway& railway, Events& events, int points, int train);
// The route asked for is taken: one point lost.
void routeNotClear(Railway& railway, Events& events, int train = 0);
// A move that breaks a rule: nothing changes but the message.
void refuseMove(Events& events, std::string_view message, int train = 0);

inline constexpr std::string_view routeNotClearText = "That route is not clear";
inline constexpr std::string_view routeNotClearReason = "route not clear";

}  // namespace quillory
