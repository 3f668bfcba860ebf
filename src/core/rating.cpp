#include "core/rating.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/primitives.h"
#include "core/tell.h"
#include "model/points.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

// A shift of six hours or less is not rated.
constexpr int shortestRatedShift = 360;
// A shift quit early can never be rated "outstanding!".
constexpr int earlyQuitCap = 95;

// By score div 20.
constexpr std::array<std::string_view, 6> ratingTexts = {
    "appalling! You're fired!",          // 0 to 19
    "poor. Be more careful next time.",  // 20 to 39
    "fair.",                             // 40 to 59
    "good.",                             // 60 to 79
    "excellent.",                        // 80 to 99
    "outstanding!",                      // 100
};

std::string rightAligned(int value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Trains still on the line pay for the minutes they have lost. A train that holds
// several blocks is charged once, at the first of them, since its allowance is then 0.
void chargeTrainsOnTheLine(Game& game) {
    Railway& s = game.railway;
    for (int b = 1; b <= s.blockCount; ++b) {
        const int t = s.block(b).train;
        if (t == 0) continue;
        Train& train = s.train(t);
        if (lateCharge(train) > 0) {
            Events events;
            chargeLateness(s, events, t);
            train.allowance = 0;
            tell(game, events);
        }
    }
}

void pointsReport(Game& game) {
    const Railway& s = game.railway;
    game.screen.gotoXY(61, 3);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.write("Points ");
    game.screen.write(s.score > s.startScore ? "gained:" : "lost:  ");
    game.screen.write(rightAligned(std::abs(s.startScore - s.score), 3));
}

void showRating(Game& game) {
    const int score = game.railway.score;
    game.screen.gotoXY(1, 22);
    writeSpaces(game, 75);
    game.screen.gotoXY(1, 22);
    game.screen.setTextColour(game.scheme.reportColour);
    game.screen.write(ratingLine(score));
}

void finishPrompt(Game& game) {
    setNormalColours(game);
    game.screen.gotoXY(37, 2);
    writeSpaces(game, 20);
    for (;;) {
        // Written again every round: a message of the options menu (Esc) clears the line.
        game.screen.gotoXY(1, messageRow);
        game.screen.write("Press ");
        writeHighlighted(game, "Q");
        game.screen.write(" to finish");
        showPointer(game);
        waitForKeyOrClick(game, -1);
        hidePointer(game);
        char answer = ' ';
        if (clickWaiting(game)) {
            answer = clickedLetter(game, 7, messageRow, "Q");
        } else {
            answer = upperCaseKey(readCommandKey(game));
        }
        if (answer == 'Q') return;
    }
}

}  // namespace

int finalScore(const Railway& s) {
    int64_t score = s.score;
    const int64_t played = int64_t{s.timeNow} - s.shiftStart;
    if (s.timeNow < s.shiftEnd && played > 0) {
        // The points gained or lost so far, extrapolated to the whole shift. The
        // quotient is taken exactly and truncated towards zero, so that a result that
        // is a whole number is never rounded down by one.
        const int64_t lost = int64_t{s.startScore} - s.score;
        const int64_t whole = int64_t{s.shiftEnd} - s.shiftStart;
        score = s.startScore - (lost * whole) / played;
        if (score > earlyQuitCap) score = earlyQuitCap;
    }
    if (score > 100) score = 100;
    if (score < 0) score = 0;
    return static_cast<int>(score);
}

std::string_view ratingText(int finalScore) {
    return ratingTexts[static_cast<size_t>(finalScore / 20)];
}

bool shiftIsRated(const Railway& s) { return s.timeNow > s.shiftStart + shortestRatedShift; }

std::string ratingLine(int finalScore) {
    return "Your rating is " + std::string(ratingText(finalScore)) + " Score is " +
           std::to_string(finalScore) + "%";
}

void rateShift(Game& game) {
    Railway& s = game.railway;
    if (shiftIsRated(s)) {
        // The last charges are shown but not written to the score log.
        game.options.scoreLogging = false;
        chargeTrainsOnTheLine(game);
        pointsReport(game);
        s.score = static_cast<int16_t>(finalScore(s));
        showRating(game);
    }
    finishPrompt(game);
}

}  // namespace quillory
