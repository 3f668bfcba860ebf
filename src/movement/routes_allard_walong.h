#pragma once
#include "movement/route_table.h"

namespace quillory {

// Routes on the climb from Allard to Walong. Between Allard and Bealville a train runs
// straight from one station track to the other; blocks 47, 48, 52, 56, 60 and 64 are on no
// route. Where a route passes a station with both tracks possible, track 2 (MC1 at Marcel)
// is tried first. The Woodford siding WFH takes only work trains and light helpers.
namespace routes {
using namespace blk;

// clang-format off
inline constexpr std::array<RoutePlace, 6> allardWalong = {
    place({AL1, AL2}, {
        row({IL1, IL2}, {via({43, CA2, 37}), via({43, CA1, 37})}),
        row({CA1, CA2}, {via({43})}),
        row({BV1, BV2}, {via({})})
            .pairing({{AL1, BV1}, {AL1, BV2}, {AL2, BV2}}),
        row({CL1, CL2}, {viaFrom(AL1, {BV1, 51}), viaFrom(AL2, {BV2, 51}),
                         viaFrom(AL1, {BV2, 51})}),
    }),
    place({BV1, BV2}, {
        row({CA1, CA2}, {viaFrom(BV1, {AL1, 43}), viaFrom(BV2, {AL2, 43}),
                         viaFrom(BV2, {AL1, 43})}),
        row({AL1, AL2}, {via({})})
            .pairing({{BV1, AL1}, {BV2, AL1}, {BV2, AL2}}),
        row({CL1, CL2}, {via({51})}),
        row({RO1, RO2}, {via({51, CL2, 55}), via({51, CL1, 55})}),
    }),
    place({CL1, CL2}, {
        row({AL1, AL2}, {viaTo(AL1, {51, BV1}), viaTo(AL2, {51, BV2}), viaTo(AL1, {51, BV2})})
            .noRouteIsNotPossible(),
        row({BV1, BV2}, {via({51})}),
        row({RO1, RO2}, {via({55})}),
        row({WF1, WF2, WFH}, {via({55, RO2, 59}), via({55, RO1, 59})})
            .siding(WFH),
    }),
    place({RO1, RO2}, {
        // A westbound train may be coming out of the Allard track of the same number.
        row({BV1, BV2}, {via({55, CL2, 51}, {oncomingBelow(AL1, 20).toOnly(BV1),
                                             oncomingBelow(AL2, 20).toOnly(BV2)}),
                         via({55, CL1, 51}, {oncomingBelow(AL1, 20).toOnly(BV1),
                                             oncomingBelow(AL2, 20).toOnly(BV2)})}),
        row({CL1, CL2}, {via({55})}),
        row({WF1, WF2, WFH}, {via({59})})
            .siding(WFH),
        row({WA1, WA2}, {via({59, WF2, 65, 66}), via({59, WF1, 65, 66})}),
    }),
    place({WF1, WF2, WFH}, {
        row({CL1, CL2}, {via({59, RO2, 55}), via({59, RO1, 55})}),
        row({RO1, RO2}, {via({59})}),
        row({WA1, WA2}, {via({65, 66})}),
        row({MCE, MC1}, {via({65, 66, WA2, 69}), via({65, 66, WA1, 69})}),
    }),
    place({WA1, WA2}, {
        row({RO1, RO2}, {via({66, 65, WF2, 59}), via({66, 65, WF1, 59})}),
        row({WF1, WF2, WFH}, {via({66, 65})})
            .siding(WFH),
        row({MCE, MC1}, {via({69})}),
        row({CB1, CB2}, {via({69, MC1, 73}), via({69, MCE, 73})}),
    }),
};
// clang-format on

}  // namespace routes
}  // namespace quillory
