/*
 * Turns the planner's judgement into the two texts a hint shows. The judgement starts as a
 * template from reasonTexts, whose fields in braces are then filled from the Reason; the train's
 * line is built from the train's own data. Both look tracks and trains up by number in the railway
 * passed in, so the Reason must have been judged on that same railway.
 */
#include "autopilot/reasons.h"

#include "model/blocks.h"
#include "model/train_names.h"

namespace quillory::autopilot {

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A terminal by its arrival track, as the move prompts take it.
std::string codeOf(const Railway& railway, int b) {
    if (b < 1 || b > railway.blockCount) return "?";
    // An arrival track is numbered one below its departure track, so departure track 12 would be
    // shown by the code of track 11.
    return trimmed(railway.block(isDepartureTrack(railway, b) ? b - 1 : b).code);
}

std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Beyond a day the time in hand means nothing to the dispatcher.
constexpr int aDay = 1440;

std::string_view textOf(ReasonKind kind) {
    for (const ReasonText& r : reasonTexts)
        if (r.kind == kind) return r.text;
    // A kind with no entry gives an empty text, and the judgement then stays empty.
    return {};
}

// Fills the first occurrence only. A field the text lacks is passed over, which lets reasonInWords
// try every field on every kind.
void replace(std::string& text, std::string_view field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
}

}  // namespace

std::string trainInWords(const Railway& railway, int block) {
    if (block < 1 || block > railway.blockCount || railway.block(block).train == 0) return {};
    const Train& t = railway.train(railway.block(block).train);
    std::string words = trimmed(t.symbol) + ", " + std::string(trainClassName(t.trainClass));
    words += " for " + railway.terminals[static_cast<size_t>(t.destination)].name;
    if (t.trainClass == TrainClass::LightHelpers || t.allowance >= aDay) return words;
    // An allowance of 1 reads "1 minute in hand", 0 "no time in hand" and -3 "3 minutes late".
    if (t.allowance > 0)
        words += ", " + counted(t.allowance, "minute", "minutes") + " in hand";
    else if (t.allowance == 0)
        words += ", no time in hand";
    else
        words += ", " + counted(-t.allowance, "minute", "minutes") + " late";
    return words;
}

ReasonShown reasonInWords(const Railway& railway, const Reason& why) {
    ReasonShown shown;
    if (why.kind != ReasonKind::NothingDue) shown.train = trainInWords(railway, why.block);
    std::string text(textOf(why.kind));
    // Stays 0 for a track out of range or empty, and the name then becomes "?" instead of train 0
    // being looked up.
    const int mover =
        why.block >= 1 && why.block <= railway.blockCount ? railway.block(why.block).train : 0;
    replace(text, "{train}", mover != 0 ? trimmed(railway.train(mover).symbol) : "?");
    replace(text, "{to}", codeOf(railway, why.to));
    replace(text, "{from}", codeOf(railway, why.block));
    replace(text, "{points}", counted(why.points, "point", "points"));
    replace(text, "{standing}", counted(why.standing, "minute", "minutes"));
    replace(text, "{other}",
            why.otherTrain != 0 ? trimmed(railway.train(why.otherTrain).symbol) : "?");
    replace(text, "{minutes}", counted(why.otherMinutes, "minute", "minutes"));
    replace(text, "{due}", counted(why.dueIn, "minute", "minutes"));
    shown.judgement = std::move(text);
    return shown;
}

}  // namespace quillory::autopilot
