// Routes from Sandcut to Caliente, read again from the dispatcher's route book and
// written down as moves (see route_case_runner.h for the notation).
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

const std::vector<std::string> cases = {
    // Sandcut, westwards: only to ED1 and MA1.
    "SC1/SC2 MA1 -> 23 ED1 15",
    "SC2 MA1 24=SC1 -> not-clear",
    "SC2 MA1 #24 #SC1 -> 23 ED1 15",
    "SC1 MA1 #ED1 -> not-clear",
    "SC1/SC2 ED1 -> 23",
    "SC2 ED1 24=SC1 -> not-clear",
    "SC2 ED1 #24 -> 23",
    "SC1 ED1 #23 -> not-clear",
    // Sandcut, eastwards: a train keeps its track number to Bena.
    "SC1 BE1 -> 27",
    "SC2 BE2 -> 28",
    "SC1 BE1 #27 -> not-clear",
    "SC2 BE2 #28 -> not-clear",
    "SC1 BE2 -> impossible",
    "SC2 BE1 #27 #28 -> impossible",
    "SC1 IL1/IL2 -> 27 BE1 33",
    "SC2 IL1/IL2 -> 28 BE2 33",
    "SC1 IL2 #BE1 -> not-clear",
    "SC2 IL1 #28 -> not-clear",
    // Bena.
    "BE1 ED1 -> 27 SC1 23",
    "BE2 ED1 -> 28 SC2 23",
    "BE2 ED1 24=SC1 -> not-clear",
    "BE2 ED1 #24 #SC1 -> 28 SC2 23",
    "BE1 ED1 #28 #SC2 -> 27 SC1 23",
    "BE1 ED1 #SC1 -> not-clear",
    "BE1 SC1 -> 27",
    "BE2 SC2 -> 28",
    "BE1 SC2 -> impossible",
    "BE2 SC1 #27 -> impossible",
    "BE2 SC2 #28 -> not-clear",
    "BE1/BE2 IL1/IL2 -> 33",
    "BE1/BE2 CA1/CA2 -> 33 IL2 37",
    "BE1/BE2 CA1/CA2 #IL2 -> 33 IL1 37",
    "BE1 CA2 #IL2 #IL1 -> not-clear",
    "BE2 CA1 #37 -> not-clear",
    // Ilmon.
    "IL1/IL2 SC1 -> 33 BE1 27",
    "IL1/IL2 SC2 -> 33 BE2 28",
    "IL1 SC1 #BE1 -> not-clear",
    "IL2 SC2 #BE2 -> not-clear",
    "IL1/IL2 BE1/BE2 -> 33",
    // An eastbound train may come out of the Sandcut track of the same number.
    "IL1 BE2 SC2@25 -> not-clear",
    "IL1 BE2 SC2@18 -> not-clear",
    "IL1 BE2 SC2@17 -> 33",
    "IL1 BE2 SC2@7 -> 33",
    "IL2 BE1 SC1@21 -> not-clear",
    "IL2 BE1 SC1@11 -> 33",
    "IL1 BE1 SC2@25 -> 33",
    "IL2 BE2 SC1@25 -> 33",
    "IL1/IL2 CA1/CA2 -> 37",
    "IL1/IL2 AL1/AL2 -> 37 CA2 43",
    "IL1/IL2 AL1/AL2 #CA2 -> 37 CA1 43",
    "IL1 AL2 #CA1 #CA2 -> not-clear",
    "IL2 AL1 #43 -> not-clear",
    // Caliente.
    "CA1/CA2 BE1/BE2 -> 37 IL2 33",
    "CA1/CA2 BE1/BE2 #IL2 -> 37 IL1 33",
    "CA2 BE1 #IL1 #IL2 -> not-clear",
    "CA1/CA2 IL1/IL2 -> 37",
    "CA1/CA2 AL1/AL2 -> 43",
    "CA1 AL2 #43 -> not-clear",
    "CA1/CA2 BV1 -> 43 AL1",
    "CA1/CA2 BV1 #AL1 -> not-clear",
    "CA1/CA2 BV2 -> 43 AL2",
    "CA1/CA2 BV2 #AL2 -> 43 AL1",
    "CA2 BV2 #AL1 #AL2 -> not-clear",
    // Places these tracks do not reach.
    "SC1 ED2 -> impossible",
    "SC2 SC1 -> impossible",
    "BE1 BHS -> impossible",
    "IL1 ED1 -> impossible",
    "CA1 CL1 -> impossible",
};

TEST(RoutesSandcutCaliente, EveryRowAndCondition) {
    for (const std::string& c : cases)
        runRouteCase(c);
}

TEST(RoutesSandcutCaliente, UnnamedDestinationsAreImpossible) {
    for (int from : startsOf(cases))
        checkOnlyNamedDestinations(cases, from);
}

}  // namespace
}  // namespace quillory::testing
