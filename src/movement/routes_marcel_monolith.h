#pragma once
#include "movement/route_table.h"

namespace quillory {

// Routes over the summit: Marcel, Cable, Tehachapi, Summit and Monolith.
//
// Block 82 shadows the throat of Tehachapi: a route between 77 or 78 and TE1 or TEH needs
// it as well, though it is not in the route list ("shadow(82, 77)": 82 must be Free, and
// after the reservation it takes the reservation of 77). Other routes through 77 must not
// cut across a train that holds both 78 and 82, and routes from 78 towards TE1 or TEH one
// that holds both 77 and TE2.
//
// The sidings TEH and SU3 take only work trains and light helpers; only they may switch
// from TE1 or TEH to TE2, and only light helpers may reverse out of Summit to TE2.
// Blocks 74, 88 and 95 to 100 are on no route.
namespace routes {
using namespace blk;

// clang-format off
inline constexpr std::array<RoutePlace, 8> marcelMonolith = {
    place({MCW, MCE, MC1}, {
        row({WF1, WF2, WFH}, {via({69, WA2, 66, 65}), via({69, WA1, 66, 65})})
            .siding(WFH),
        row({WA1, WA2}, {via({69})}),
        row({CB1, CB2}, {via({73})}),
        row({TE2}, {via({73, CB2, 78}), via({73, CB1, 78}),
                    via({73, CB1, 77}, {differ(78, 82)})}),
        row({TEH}, {via({73, CB1, 77}, {shadow(82, 77)}),
                    via({73, CB2, 78}, {shadow(82, 78), differ(77, TE2)})})
            .siding(TEH),
    }),
    place({CB1, CB2}, {
        row({WA1, WA2}, {via({73, MC1, 69}), via({73, MCW, 69})}),
        row({MCW, MC1}, {via({73})}),
        row({TE2}, {via({78}), viaFrom(CB1, {77}, {differ(78, 82)})}),
        row({TEH}, {viaFrom(CB1, {77}, {shadow(82, 77)}),
                    via({78}, {shadow(82, 78), differ(77, TE2)})})
            .siding(TEH),
        row({SU2, SU3}, {via({78, TE2, 84}), viaFrom(CB1, {77, TE2, 84}, {differ(78, 82)})})
            .siding(SU3),
    }),
    place({TE1, TEH}, {
        row({MCW, MC1}, {via({77, CB1, 73}, {shadow(82, 77)}),
                         via({78, CB2, 73}, {shadow(82, 78), differ(77, TE2)})}),
        row({CB1, CB2}, {viaTo(CB1, {77}, {shadow(82, 77)}),
                         via({78}, {shadow(82, 78), differ(77, TE2)})}),
        row({TE2}, {via({77}, {shadow(82, 77)}), via({78}, {shadow(82, 78)})})
            .onlyClasses(workTrainsAndHelpers, switchTracksText),
    }),
    place({TE2}, {
        row({MCW, MC1}, {via({78, CB2, 73}), via({77, CB1, 73}, {differ(78, 82)}),
                         via({78, CB1, 73})}),
        row({CB1, CB2}, {viaTo(CB1, {77}, {differ(78, 82)}), via({78})}),
        row({TEH}, {via({77}, {shadow(82, 77)}), via({78}, {shadow(82, 78)})})
            .siding(TEH),
        row({SU2, SU3}, {via({84})})
            .siding(SU3),
        row({MO2}, {via({84, SU2, 90}), via({84, SU3, 90})}),
    }),
    place({SU1}, {
        row({CB1, CB2}, {viaTo(CB1, {83, TE1, 77}, {shadow(82, 77)}),
                         via({83, TE1, 78}, {shadow(82, 78), differ(77, TE2)})}),
        row({TE1, TEH}, {via({83})})
            .siding(TEH),
    }),
    // A move between SU2 and SU3 takes the helpers off and never comes here.
    place({SU2, SU3}, {
        row({TE2}, {via({84})})
            .onlyClasses(lightHelpersOnly, reverseText),
        row({MO2}, {via({90})}),
        // A westbound train may be coming out of WR2.
        row({CM2}, {via({90, MO2, 94, 102}, {oncomingAbove(WR2, 24)})}),
    }),
    place({MO1}, {
        row({TE1, TEH}, {via({89, SU1, 83})})
            .siding(TEH),
        row({SU1}, {via({89})}),
    }),
    place({MO2}, {
        row({CM2}, {via({94, 102}, {oncomingAbove(WR2, 24)})}),
        row({WR2}, {via({94, 102, CM2, 106})}),
    }),
};
// clang-format on

}  // namespace routes
}  // namespace quillory
