/*
 * Turns events from the railway into messages, tones and score log entries. presentEvent picks the
 * handling by kind; announceLoss and announceGain show the text, sound the tones, log the change
 * if logging is on, show the text again and pause. The calls run one after another, so events
 * appear in the order given.
 */
#include "records/points.h"

#include <string>

#include "model/points.h"
#include "records/score_log.h"
#include "ui/messages.h"

namespace quillory {

namespace {

std::string plural(int points) { return points > 1 ? "s" : ""; }

void announce(Office& game, int colour, const std::string& text) {
    clearMessageLine(game);
    game.screen.setTextColour(colour);
    game.screen.write(text);
}

// The message shows the points as a positive number, while the log gets them negated: a loss of 5
// is logged as -5.
void announceLoss(Office& game, int points, std::string_view reason, ScoreLogging logging) {
    const std::string text = "You lose " + std::to_string(points) + " point" + plural(points) +
                             " for " + std::string(reason);
    announce(game, game.scheme.errorColour, text);
    beep(game, 138, 400);
    if (logging == ScoreLogging::On) logScore(game, -points, reason);
    // A log notice takes the message line for its prompt: the announcement stays for the pause.
    announce(game, game.scheme.errorColour, text);
    messagePause(game);
}

void announceGain(Office& game, int points, std::string_view reason, ScoreLogging logging) {
    const std::string text = "You gain " + std::to_string(points) + " bonus point" +
                             plural(points) + " for " + std::string(reason);
    announce(game, game.scheme.infoColour, text);
    for (int hertz : {750, 790, 830, 870})
        beep(game, hertz, 50);
    if (logging == ScoreLogging::On) logScore(game, points, reason);
    announce(game, game.scheme.infoColour, text);
    messagePause(game);
    // A gain is wiped from the message line after its pause; announceLoss makes no such call.
    clearMessageLine(game);
}

}  // namespace

void presentEvent(Office& game, const Event& event, ScoreLogging logging) {
    switch (event.kind) {
    case EventKind::PointsLost:
        announceLoss(game, event.points, event.text, logging);
        break;
    case EventKind::PointsGained:
        announceGain(game, event.points, event.text, logging);
        break;
    case EventKind::RouteNotClear:
        showError(game, routeNotClearText);
        // The screen shows the fixed routeNotClearText, but the log takes its reason from the
        // event. The points are negated, as for a loss.
        if (logging == ScoreLogging::On) logScore(game, -event.points, event.text);
        break;
    case EventKind::MoveRefused:
        showError(game, event.text);
        break;
    case EventKind::TrainEntered:
    case EventKind::TrainArrived:
    case EventKind::TrainLeft:
    case EventKind::WorkStop:
    case EventKind::HelpersCutOff:
        break;
    }
}

// Passes no logging argument, so the default On applies and score changes are logged.
void presentEvents(Office& game, const Events& events) {
    for (const Event& event : events)
        presentEvent(game, event);
}

}  // namespace quillory
