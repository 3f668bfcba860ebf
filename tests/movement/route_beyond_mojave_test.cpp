// Routes east and south of Mojave, read again from the dispatcher's route book and
// written down as moves (see route_case_runner.h for the notation).
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

const std::vector<std::string> cases = {
    // Sanborn: only towards Mojave.
    "SN MJ1 -> 115",
    "SN MJ1 #121 #122 -> 115",
    "SN MJ1 #115 -> not-clear",
    "SN MJ2/MJ3/MJ4 -> 115 122",
    "SN MJ2 MJ1=121 -> not-clear",
    "SN MJ3 #MJ1 #121 -> 115 122",
    "SN AN1 -> impossible",
    // Ansel.
    "AN1/AN2 MJ1 -> 121",
    "AN1 MJ1 122=115 -> not-clear",
    "AN2 MJ1 #122 #115 -> 121",
    "AN1/AN2 MJ2/MJ3/MJ4 -> 121 122",
    "AN1 MJ3 #122 -> not-clear",
    "AN2 MJ2 MJ1=115 -> 121 122",
    "AN1/AN2 OB1/OB2 -> 125",
    "AN1/AN2 DE1/DE2 -> 125 OB2 129",
    "AN1/AN2 DE1/DE2 #OB2 -> 125 OB1 129",
    "AN1 DE1 #OB1 #OB2 -> not-clear",
    // Oban.
    "OB1/OB2 MJ1 -> 125 AN2 121",
    "OB1/OB2 MJ1 #AN2 -> 125 AN1 121",
    "OB1 MJ1 122=115 -> not-clear",
    "OB2 MJ1 #AN2 122=115 -> not-clear",
    "OB1 MJ1 #122 #115 -> 125 AN2 121",
    "OB1 MJ1 #AN1 #AN2 -> not-clear",
    "OB1/OB2 MJ2/MJ3/MJ4 -> 125 AN2 121 122",
    "OB1/OB2 MJ2/MJ3/MJ4 #AN2 -> 125 AN1 121 122",
    "OB2 MJ4 #AN1 #AN2 -> not-clear",
    "OB1/OB2 AN1/AN2 -> 125",
    "OB1/OB2 DE1/DE2 -> 129",
    "OB1/OB2 VI1/VI2 -> 129 DE2 133 141",
    "OB1/OB2 VI1/VI2 #DE2 -> 129 DE1 133 141",
    "OB1 VI2 #DE1 #DE2 -> not-clear",
    // Denis: across to Vincent over 133 and 141 only.
    "DE1/DE2 AN1/AN2 -> 129 OB2 125",
    "DE1/DE2 AN1/AN2 #OB2 -> 129 OB1 125",
    "DE1 AN1 #OB1 #OB2 -> not-clear",
    "DE1/DE2 OB1/OB2 -> 129",
    "DE1/DE2 VI1/VI2 -> 133 141",
    "DE1 VI1 #134 #140 #PD1 #PD2 -> 133 141",
    "DE1/DE2 rv -> 133 141 VI2 145",
    "DE1/DE2 rv #VI2 -> 133 141 VI1 145",
    "DE2 rv #VI1 #VI2 -> not-clear",
    // Vincent.
    "VI1/VI2 OB1/OB2 -> 141 133 DE2 129",
    "VI1/VI2 OB1/OB2 #DE2 -> 141 133 DE1 129",
    "VI1 OB1 #DE1 #DE2 -> not-clear",
    "VI1/VI2 DE1/DE2 -> 141 133",
    "VI1/VI2 rv -> 145",
    "VI2 RV -> impossible",
    // Ravenna: only to Denis and Vincent.
    "RV DE1/DE2 -> 145 VI2 141 133",
    "RV DE1/DE2 #VI2 -> 145 VI1 141 133",
    "RV DE2 #VI1 #VI2 -> not-clear",
    "RV VI1/VI2 -> 145",
    "RV AN1 -> impossible",
    // Chaffee.
    "CH MJ1 -> 165 166",
    "CH MJ1 #110 -> 165 166",
    "CH MJ2/MJ3/MJ4 -> 165 166 116",
    "CH MJ4 110=MJ1 -> not-clear",
    "CH MJ2 #110 #MJ1 -> 165 166 116",
    "CH ch -> impossible",
};

TEST(RoutesBeyondMojave, EveryRowAndCondition) {
    for (const std::string& c : cases)
        runRouteCase(c);
}

TEST(RoutesBeyondMojave, UnnamedDestinationsAreImpossible) {
    for (int from : startsOf(cases))
        checkOnlyNamedDestinations(cases, from);
}

}  // namespace
}  // namespace quillory::testing
