/*
 * Picks the next train of each listed entry point off its entry track and rounds times for
 * display, only reading the railway.
 */
#include "model/arrivals.h"

#include "model/blocks.h"

namespace quillory {

ExpectedArrival expectedArrival(const Railway& railway, int entryPoint) {
    const int t = railway.block(entryTrackOf(entryPoint)).train;
    if (t < 1 || t > trainCapacity) return {entryPoint, 0, 0};
    const int expected = expectedTime(railway.train(t));
    // A train due exactly 60 minutes ahead is still listed.
    if (expected > railway.timeNow + arrivalsLookAhead) return {entryPoint, 0, 0};
    return {entryPoint, t, expected};
}

std::array<ExpectedArrival, listedEntryPoints.size()> expectedArrivals(const Railway& railway) {
    std::array<ExpectedArrival, listedEntryPoints.size()> arrivals{};
    for (size_t i = 0; i < listedEntryPoints.size(); ++i)
        arrivals[i] = expectedArrival(railway, listedEntryPoints[i]);
    return arrivals;
}

int shownTime(int expected, int timeNow) {
    // Division rounds down: at timeNow 600, 637 is shown as 630 and 628 as 625.
    if (expected > timeNow + 30) return expected / 10 * 10;
    if (expected > timeNow + 15) return expected / 5 * 5;
    return expected;
}

}  // namespace quillory
