#pragma once
#include <array>

#include "model/railway.h"

namespace quillory {

// How far ahead the arrivals screen looks, in minutes.
inline constexpr int arrivalsLookAhead = 60;
// The entry points whose next train the arrivals screen lists, in the order it lists them.
inline constexpr std::array<int, 5> listedEntryPoints{1, 2, 12, 9, 11};

// A train that the arrivals screen lists, and when it is expected; train 0 when none is.
struct ExpectedArrival {
    int entryPoint = 0;
    int train = 0;
    int expected = 0;
};

// The next train of the entry point, when it is expected within the coming hour.
ExpectedArrival expectedArrival(const Railway& railway, int entryPoint);
// Those of every listed entry point, in the order of listedEntryPoints.
std::array<ExpectedArrival, listedEntryPoints.size()> expectedArrivals(const Railway& railway);

// The time the arrivals screen gives for an expected time: whole ten minutes when more
// than half an hour ahead, whole five minutes when more than a quarter of an hour ahead,
// else exact.
int shownTime(int expected, int timeNow);

}  // namespace quillory
