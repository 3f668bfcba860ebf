// Routes on the climb from Allard to Walong, read again from the dispatcher's route book
// and written down as moves (see route_case_runner.h for the notation).
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

const std::vector<std::string> cases = {
    // Allard.
    "AL1/AL2 IL1/IL2 -> 43 CA2 37",
    "AL1/AL2 IL1/IL2 #CA2 -> 43 CA1 37",
    "AL1 IL2 #CA1 #CA2 -> not-clear",
    "AL1/AL2 CA1/CA2 -> 43",
    "AL2 CA1 #43 -> not-clear",
    // Straight across to Bealville, with no block between.
    "AL1 BV1/BV2 -> -",
    "AL2 BV2 -> -",
    "AL1 BV2 #47 #48 #51 -> -",
    "AL2 BV1 -> impossible",
    "AL1 CL1/CL2 -> BV1 51",
    "AL1 CL1/CL2 #BV1 -> BV2 51",
    "AL1 CL2 #BV1 #BV2 -> not-clear",
    "AL1 CL1 #51 -> not-clear",
    "AL2 CL1/CL2 -> BV2 51",
    "AL2 CL1 #BV2 -> not-clear",
    // Bealville.
    "BV1 CA1/CA2 -> AL1 43",
    "BV1 CA2 #AL1 -> not-clear",
    "BV2 CA1/CA2 -> AL2 43",
    "BV2 CA1/CA2 #AL2 -> AL1 43",
    "BV2 CA1 #AL1 #AL2 -> not-clear",
    "BV1 AL1 -> -",
    "BV2 AL1/AL2 -> -",
    "BV2 AL1 #43 #51 -> -",
    "BV1 AL2 -> impossible",
    "BV1/BV2 CL1/CL2 -> 51",
    "BV1/BV2 RO1/RO2 -> 51 CL2 55",
    "BV1/BV2 RO1/RO2 #CL2 -> 51 CL1 55",
    "BV1 RO1 #CL1 #CL2 -> not-clear",
    // Cliff: a blocked way down to Allard is a wrong request, not a blocked route.
    "CL1/CL2 AL1 -> 51 BV1",
    "CL1/CL2 AL1 #BV1 -> 51 BV2",
    "CL2 AL1 #BV1 #BV2 -> impossible",
    "CL1 AL1 #51 -> impossible",
    "CL1/CL2 AL2 -> 51 BV2",
    "CL1 AL2 #BV2 -> impossible",
    "CL1/CL2 BV1/BV2 -> 51",
    "CL1 BV2 #51 -> not-clear",
    "CL1/CL2 RO1/RO2 -> 55",
    "CL1/CL2 WF1/WF2 -> 55 RO2 59",
    "CL1/CL2 WF1/WF2 #RO2 -> 55 RO1 59",
    "CL1 WF2 #RO1 #RO2 -> not-clear",
    "CL1/CL2 WFH work -> 55 RO2 59",
    "CL1 WFH helpers #RO2 -> 55 RO1 59",
    "CL1/CL2 WFH -> siding",
    "CL1 WFH passenger -> siding",
    "CL2 WFH #55 -> siding",
    "CL2 WFH work #55 -> not-clear",
    // Rowen: the way down to Bealville watches the Allard track of the same number.
    "RO1/RO2 BV1/BV2 -> 55 CL2 51",
    "RO1/RO2 BV1/BV2 #CL2 -> 55 CL1 51",
    "RO1 BV1 #CL1 #CL2 -> not-clear",
    "RO2 BV1 AL1@21 -> not-clear",
    "RO1 BV1 AL1@20 -> not-clear",
    "RO2 BV1 AL1@19 -> 55 CL2 51",
    "RO2 BV1 AL1@7 -> 55 CL2 51",
    "RO2 BV1 AL2@25 -> 55 CL2 51",
    "RO1 BV2 AL2@20 -> not-clear",
    "RO1 BV2 AL2@11 -> 55 CL2 51",
    "RO1 BV2 AL1@21 -> 55 CL2 51",
    "RO1 BV1 #CL2 AL1@21 -> not-clear",
    "RO1 BV1 #CL2 AL1@7 -> 55 CL1 51",
    "RO2 BV2 #CL2 AL2@30 -> not-clear",
    "RO2 BV2 #CL2 AL2@1 -> 55 CL1 51",
    "RO1/RO2 CL1/CL2 -> 55",
    "RO1/RO2 WF1/WF2 -> 59",
    "RO1/RO2 WFH work -> 59",
    "RO2 WFH helpers -> 59",
    "RO1 WFH -> siding",
    "RO1 WFH #59 -> siding",
    "RO1 WFH work #59 -> not-clear",
    "RO1/RO2 WA1/WA2 -> 59 WF2 65 66",
    "RO1/RO2 WA1/WA2 #WF2 -> 59 WF1 65 66",
    "RO1 WA1 #WF1 #WF2 -> not-clear",
    // Woodford, the siding included.
    "WF1/WF2/WFH CL1/CL2 -> 59 RO2 55",
    "WF1/WF2/WFH CL1/CL2 #RO2 -> 59 RO1 55",
    "WF1 CL1 #RO1 #RO2 -> not-clear",
    "WF1/WF2/WFH RO1/RO2 -> 59",
    "WF1/WF2/WFH WA1/WA2 -> 65 66",
    "WFH WA2 #64 -> 65 66",
    "WF1/WF2/WFH MCE/MC1 -> 65 66 WA2 69",
    "WF1/WF2/WFH MCE/MC1 #WA2 -> 65 66 WA1 69",
    "WF2 MC1 #WA1 #WA2 -> not-clear",
    "WF1 MCW -> impossible",
    // Walong.
    "WA1/WA2 RO1/RO2 -> 66 65 WF2 59",
    "WA1/WA2 RO1/RO2 #WF2 -> 66 65 WF1 59",
    "WA1 RO2 #WF1 #WF2 -> not-clear",
    "WA1/WA2 WF1/WF2 -> 66 65",
    "WA1/WA2 WFH work -> 66 65",
    "WA2 WFH -> siding",
    "WA1/WA2 MCE/MC1 -> 69",
    "WA1 MCW -> impossible",
    "WA1/WA2 CB1/CB2 -> 69 MC1 73",
    "WA1/WA2 CB1/CB2 #MC1 -> 69 MCE 73",
    "WA1 CB1 #MC1 #MCE -> not-clear",
};

TEST(RoutesAllardWalong, EveryRowAndCondition) {
    for (const std::string& c : cases)
        runRouteCase(c);
}

TEST(RoutesAllardWalong, UnnamedDestinationsAreImpossible) {
    for (int from : startsOf(cases))
        checkOnlyNamedDestinations(cases, from);
}

}  // namespace
}  // namespace quillory::testing
