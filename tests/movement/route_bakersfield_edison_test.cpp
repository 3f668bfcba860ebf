// Routes from Bakersfield to Edison, read again from the dispatcher's route book and
// written down as moves (see route_case_runner.h for the notation).
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

const std::vector<std::string> cases = {
    // Bakersfield SP: out over 5 and 6, then along the eastbound tracks.
    "BSP KJ2 -> 5 6",
    "BSP KJ2 #6 -> not-clear",
    "BSP MA2 -> 5 6 KJ2 12",
    "BSP ED2 -> 5 6 KJ2 12 MA2 16",
    "BSP ED2 #MA2 -> not-clear",
    // Bakersfield SF joins at Kern Junction itself.
    "BSF KJ2 -> -",
    "BSF KJ2 #5 #6 #7 #12 -> -",
    "BSF MA2 -> KJ2 12",
    "BSF ED2 -> KJ2 12 MA2 16",
    "BSF ED2 #KJ2 -> not-clear",
    // Kern Junction.
    "KJ1 bsp -> -",
    "KJ1 bsp #5 #7 -> -",
    "KJ1 bsf -> 7 5",
    "KJ1 bsf #5 -> not-clear",
    "KJ2 MA2 -> 12",
    "KJ2 ED2 -> 12 MA2 16",
    "KJ2 ED2 #12 -> not-clear",
    // Magunden.
    "MA1 bsp -> 11 KJ1",
    "MA1 bsf -> 11 KJ1 7 5",
    "MA1 bsf #7 -> not-clear",
    "MA1 KJ1 -> 11",
    "MA2 ED2 -> 16",
    "MA2 SC1/SC2 -> 16 ED2 24",
    "MA2 SC1/SC2 #24 -> not-clear",
    // A westbound train running from SC2 over 23 would be met head on.
    "MA2 SC1 23=SC2 -> not-clear",
    "MA2 SC1 #23 #SC2 -> 16 ED2 24",
    // A westbound train may come out of the Bena track of the same number.
    "MA2 SC1 BE1@21 -> not-clear",
    "MA2 SC1 BE1@24 -> not-clear",
    "MA2 SC1 BE1@25 -> 16 ED2 24",
    "MA2 SC1 BE1@30 -> 16 ED2 24",
    "MA2 SC1 BE2@21 -> 16 ED2 24",
    "MA2 SC2 BE2@21 -> not-clear",
    "MA2 SC2 BE2@30 -> 16 ED2 24",
    "MA2 SC2 BE1@7 -> 16 ED2 24",
    "MA2 SC2 23=SC1 -> 16 ED2 24",
    // Edison.
    "ED1 bsp -> 15 MA1 11 KJ1",
    "ED1 bsf -> 15 MA1 11 KJ1 7 5",
    "ED1 KJ1 -> 15 MA1 11",
    "ED1 MA1 -> 15",
    "ED1 MA1 #15 -> not-clear",
    "ED2 SC1/SC2 -> 24",
    "ED2 SC1 23=SC2 -> not-clear",
    "ED2 SC1 #23 #SC2 -> 24",
    "ED2 SC1 BE1@18 -> not-clear",
    "ED2 SC1 BE1@7 -> not-clear",
    "ED2 SC1 BE1@19 -> 24",
    "ED2 SC1 BE1@21 -> 24",
    "ED2 SC1 BE2@7 -> 24",
    "ED2 SC2 BE2@18 -> not-clear",
    "ED2 SC2 BE2@21 -> 24",
    "ED2 SC2 BE1@7 -> 24",
    "ED2 BE1 -> 24 SC1 27",
    "ED2 BE1 23=SC2 -> not-clear",
    "ED2 BE1 #23 #SC2 -> 24 SC1 27",
    "ED2 BE1 BE2@7 -> 24 SC1 27",
    "ED2 BE2 -> 24 SC2 28",
    "ED2 BE2 BE1@7 23=SC1 -> 24 SC2 28",
    // Wrong places for these trains.
    "MA1 ED2 -> impossible",
    "BSP KJ1 -> impossible",
    "ED2 ED1 -> impossible",
    "KJ1 KJ2 -> impossible",
};

TEST(RoutesBakersfieldEdison, EveryRowAndCondition) {
    for (const std::string& c : cases)
        runRouteCase(c);
}

TEST(RoutesBakersfieldEdison, UnnamedDestinationsAreImpossible) {
    for (int from : startsOf(cases))
        checkOnlyNamedDestinations(cases, from);
}

}  // namespace
}  // namespace quillory::testing
