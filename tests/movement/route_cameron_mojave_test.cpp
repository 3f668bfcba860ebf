// Routes from Cameron to Mojave, read again from the dispatcher's route book and written
// down as moves (see route_case_runner.h for the notation).
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

const std::vector<std::string> cases = {
    // Cameron: CM1 only goes west.
    "CM1/CM2 SU1 -> 101 93 MO1 89",
    "CM1 SU1 #MO1 -> not-clear",
    "CM1/CM2 MO1 -> 101 93",
    "CM2 MO1 #101 -> not-clear",
    "CM2 WR2 -> 106",
    "CM2 WR2 #106 -> not-clear",
    "CM1 WR2 -> impossible",
    "CM2 MJ1 -> 106 WR2 110",
    "CM2 MJ1 166=116 -> not-clear",
    "CM2 MJ1 #166 #116 -> 106 WR2 110",
    "CM1 MJ1 -> impossible",
    "CM2 MJ2/MJ3/MJ4 -> 106 WR2 110 116",
    "CM2 MJ3 #116 -> not-clear",
    "CM1 MJ2/MJ3/MJ4 -> impossible",
    // Warren: WR1 only goes west, and a train keeps its track number to Cameron.
    "WR1 MO1 -> 105 CM1 101 93",
    "WR2 MO1 -> 106 CM2 101 93",
    "WR2 MO1 #CM2 -> not-clear",
    "WR1 CM1 -> 105",
    "WR2 CM2 -> 106",
    "WR1 CM1 #105 -> not-clear",
    "WR1 CM2 -> impossible",
    "WR2 CM1 #105 -> impossible",
    "WR2 MJ1 -> 110",
    "WR2 MJ1 166=116 -> not-clear",
    "WR2 MJ1 #166 #116 -> 110",
    "WR1 MJ1 -> impossible",
    "WR2 MJ2/MJ3/MJ4 -> 110 116",
    "WR1 MJ2/MJ3/MJ4 -> impossible",
    // Mojave track 1.
    "MJ1 CM1 -> 166 109 WR1 105",
    "MJ1 CM1 #109 -> not-clear",
    "MJ1 CM2 -> 110 WR2 106",
    "MJ1 CM2 166=116 -> not-clear",
    "MJ1 CM2 #166 #116 -> 110 WR2 106",
    "MJ1 WR1 -> 166 109",
    "MJ1 WR1 CM1@25 -> not-clear",
    "MJ1 WR1 CM1@30 -> not-clear",
    "MJ1 WR1 CM1@24 -> 166 109",
    "MJ1 WR1 CM1@7 -> 166 109",
    "MJ1 WR1 CM2@30 -> 166 109",
    "MJ1 WR2 -> 110",
    "MJ1 WR2 166=116 -> not-clear",
    "MJ1 WR2 #166 #116 -> 110",
    "MJ1 WR2 CM2@25 -> not-clear",
    "MJ1 WR2 CM2@7 -> 110",
    "MJ1 WR2 CM1@30 -> 110",
    "MJ1 sn -> 115",
    "MJ1 sn #115 -> not-clear",
    "MJ1 AN1/AN2 -> 121",
    "MJ1 AN1 122=115 -> not-clear",
    "MJ1 AN2 #122 #115 -> 121",
    "MJ1 OB1/OB2 -> 121 AN2 125",
    "MJ1 OB1/OB2 #AN2 -> 121 AN1 125",
    "MJ1 OB1 122=115 -> not-clear",
    "MJ1 OB2 #AN2 122=115 -> not-clear",
    "MJ1 OB2 #AN1 #AN2 -> not-clear",
    "MJ1 ch -> 166 165",
    "MJ1 ch #165 -> not-clear",
    "MJ1 MJ2 -> impossible",
    // Mojave tracks 2 to 4.
    "MJ2/MJ3/MJ4 CM1 -> 116 166 109 WR1 105",
    "MJ2 CM1 110=MJ1 -> not-clear",
    "MJ3 CM1 #110 #MJ1 -> 116 166 109 WR1 105",
    "MJ2/MJ3/MJ4 CM2 -> 116 110 WR2 106",
    "MJ4 CM2 166=MJ1 -> 116 110 WR2 106",
    "MJ2/MJ3/MJ4 WR1 -> 116 166 109",
    "MJ4 WR1 110=MJ1 -> not-clear",
    "MJ2 WR1 #110 -> 116 166 109",
    "MJ2/MJ3/MJ4 WR2 -> 116 110",
    "MJ2 WR2 CM2@25 -> not-clear",
    "MJ3 WR2 CM2@24 -> 116 110",
    "MJ4 WR2 CM1@30 -> 116 110",
    "MJ2/MJ3/MJ4 sn -> 122 115",
    "MJ3 sn MJ1=121 -> not-clear",
    "MJ2 sn #MJ1 #121 -> 122 115",
    "MJ2/MJ3/MJ4 AN1/AN2 -> 122 121",
    "MJ2/MJ3/MJ4 OB1/OB2 -> 122 121 AN2 125",
    "MJ2/MJ3/MJ4 OB1/OB2 #AN2 -> 122 121 AN1 125",
    "MJ2 OB1 #AN1 #AN2 -> not-clear",
    "MJ2/MJ3/MJ4 ch -> 116 166 165",
    "MJ4 ch 110=MJ1 -> not-clear",
    "MJ2 ch #110 #MJ1 -> 116 166 165",
    "MJ2 MJ1 -> impossible",
    "MJ3 MJ4 -> impossible",
    "MJ3 CH -> impossible",
};

TEST(RoutesCameronMojave, EveryRowAndCondition) {
    for (const std::string& c : cases)
        runRouteCase(c);
}

TEST(RoutesCameronMojave, UnnamedDestinationsAreImpossible) {
    for (int from : startsOf(cases))
        checkOnlyNamedDestinations(cases, from);
}

}  // namespace
}  // namespace quillory::testing
