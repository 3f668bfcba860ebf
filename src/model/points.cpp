/*
 * Applies changes to the score and reports them, so that the number and the messages stay in step.
 * Each change goes through addToScore and is followed by one event, which holds the size of the
 * change while its kind tells loss from gain. A refused move only adds an event, with 0 points.
 */
#include "model/points.h"

#include <string>

namespace quillory {

namespace {

// Nothing clamps the sum at 0: a loss of 5 from a score of 2 leaves -3.
void addToScore(Railway& railway, int change) {
    railway.score = static_cast<int16_t>(railway.score + change);
}

Event scoreEvent(EventKind kind, int points, std::string_view text, int train) {
    return {kind, static_cast<int16_t>(train), 0, static_cast<int16_t>(points), std::string(text)};
}

}  // namespace

void losePoints(Railway& railway, Events& events, int points, std::string_view reason, int train) {
    addToScore(railway, -points);
    events.push_back(scoreEvent(EventKind::PointsLost, points, reason, train));
}

void gainPoints(Railway& railway, Events& events, int points, std::string_view reason, int train) {
    addToScore(railway, points);
    events.push_back(scoreEvent(EventKind::PointsGained, points, reason, train));
}

// An allowance of -7 costs 7 points. The allowance stays at -7, so a second call for the same
// train would charge those minutes again.
void chargeLateness(Railway& railway, Events& events, int train) {
    const Train& t = railway.train(train);
    const int points = lateCharge(t);
    if (points > 0)
        losePoints(railway, events, points, "delaying train " + t.symbol + " en route", train);
}

void timekeepingBonus(Railway& railway, Events& events, int points, int train) {
    if (points == 0) return;
    const Train& t = railway.train(train);
    const std::string quality = points >= 3 ? "excellent" : "good";
    const std::string service = t.trainClass == TrainClass::Passenger ? "passenger" : "priority";
    gainPoints(railway, events, points,
               quality + " timekeeping of " + service + " service " + t.symbol, train);
}

void routeNotClear(Railway& railway, Events& events, int train) {
    addToScore(railway, -1);
    events.push_back(scoreEvent(EventKind::RouteNotClear, 1, routeNotClearReason, train));
}

void refuseMove(Events& events, std::string_view message, int train) {
    events.push_back(scoreEvent(EventKind::MoveRefused, 0, message, train));
}

}  // namespace quillory
