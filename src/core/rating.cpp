#include "core/rating.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/tell.h"
#include "display/primitives.h"
#include "display/status_line.h"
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
// Charged on a copy: the game's railway is left as it is.
Railway charged(const Railway& railway, Events& charges) {
    Railway s = railway;
    for (int b = 1; b <= s.blockCount; ++b) {
        const int t = s.block(b).train;
        if (t == 0) continue;
        Train& train = s.train(t);
        if (lateCharge(train) > 0) {
            chargeLateness(s, charges, t);
            train.allowance = 0;
        }
    }
    return s;
}

void pointsReport(Game& game, const ShiftRating& rating) {
    game.screen.gotoXY(61, 3);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.write(ratingPointsText(rating));
}

void showRating(Game& game, const ShiftRating& rating) {
    game.screen.gotoXY(1, 22);
    writeSpaces(game, 75);
    game.screen.gotoXY(1, 22);
    game.screen.setTextColour(game.scheme.reportColour);
    game.screen.write(ratingLine(rating));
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

int finalScore(const Railway& railway) {
    int64_t score = railway.score;
    const int64_t played = int64_t{railway.timeNow} - railway.shiftStart;
    if (railway.timeNow < railway.shiftEnd && played > 0) {
        // The points gained or lost so far, extrapolated to the whole shift. The
        // quotient is taken exactly and truncated towards zero, so that a result that
        // is a whole number is never rounded down by one.
        const int64_t lost = int64_t{railway.startScore} - railway.score;
        const int64_t whole = int64_t{railway.shiftEnd} - railway.shiftStart;
        score = railway.startScore - (lost * whole) / played;
        if (score > earlyQuitCap) score = earlyQuitCap;
    }
    if (score > 100) score = 100;
    if (score < 0) score = 0;
    return static_cast<int>(score);
}

std::string_view ratingText(int finalScore) {
    const int score = finalScore < 0 ? 0 : finalScore > 100 ? 100 : finalScore;
    return ratingTexts[static_cast<size_t>(score / 20)];
}

bool shiftIsRated(const Railway& railway) {
    return railway.timeNow > railway.shiftStart + shortestRatedShift;
}

ShiftRating rateRailway(const Railway& railway) {
    ShiftRating rating;
    rating.startScore = railway.startScore;
    rating.scoreBefore = railway.score;
    const Railway after = charged(railway, rating.charges);
    rating.scoreAfter = after.score;
    rating.percentage = finalScore(after);
    return rating;
}

std::string ratingLine(const ShiftRating& rating) {
    return "Your rating is " + std::string(ratingText(rating.percentage)) + " Score is " +
           std::to_string(rating.percentage) + "%";
}

std::string ratingPointsText(const ShiftRating& r) {
    return std::string("Points ") + (r.scoreAfter > r.startScore ? "gained:" : "lost:  ") +
           rightAligned(std::abs(r.startScore - r.scoreAfter), 3);
}

void rateShift(Game& game) {
    if (shiftIsRated(game.railway)) {
        const ShiftRating rating = rateRailway(game.railway);
        // The last charges are shown but are not the score log's.
        tell(game, rating.charges, ScoreLogging::Off);
        pointsReport(game, rating);
        showRating(game, rating);
    }
    finishPrompt(game);
}

namespace {

// "Points lost:   12" as "Points lost: 12".
std::string collapseSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace

ShiftResult shiftResult(const Railway& railway) {
    ShiftResult r;
    r.rated = railway.shiftOver && shiftIsRated(railway);
    if (r.rated) {
        r.rating = rateRailway(railway);
        r.result = ratingLine(r.rating);
        r.points = collapseSpaces(ratingPointsText(r.rating));
    } else {
        r.result = "Not rated: quit at " + clockText(railway.timeNow);
        r.points = collapseSpaces(pointsText(railway));
    }
    return r;
}

}  // namespace quillory
