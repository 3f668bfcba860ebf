#pragma once
#include "movement/route_table.h"

namespace quillory {

// Routes from Sandcut, Bena, Ilmon and Caliente. Between Sandcut and Bena the line has two
// parallel blocks and a train keeps its track number: SC1, 27 and BE1 are one track, SC2,
// 28 and BE2 the other. Westbound trains leave Sandcut for Edison only to ED1 and MA1.
// Block 29 (BHS) is on no route.
namespace routes {
using namespace blk;

// clang-format off
inline constexpr std::array<RoutePlace, 4> sandcutCaliente = {
    place({SC1, SC2}, {
        // From SC2 the route crosses the path of an eastbound train running from 24 into SC1.
        row({MA1}, {via({23, ED1, 15}, {differ(24, SC1).fromOnly(SC2)})}),
        row({ED1}, {via({23}, {differ(24, SC1).fromOnly(SC2)})}),
        row({BE1, BE2}, {viaTo(BE1, {27}), viaTo(BE2, {28})})
            .pairing({{SC1, BE1}, {SC2, BE2}}),
        row({IL1, IL2}, {viaFrom(SC1, {27, BE1, 33}), viaFrom(SC2, {28, BE2, 33})}),
    }),
    place({BE1, BE2}, {
        row({ED1}, {viaFrom(BE1, {27, SC1, 23}),
                    viaFrom(BE2, {28, SC2, 23}, {differ(24, SC1)})}),
        row({SC1, SC2}, {viaTo(SC1, {27}), viaTo(SC2, {28})})
            .pairing({{BE1, SC1}, {BE2, SC2}}),
        row({IL1, IL2}, {via({33})}),
        row({CA1, CA2}, {via({33, IL2, 37}), via({33, IL1, 37})}),
    }),
    place({IL1, IL2}, {
        row({SC1, SC2}, {viaTo(SC1, {33, BE1, 27}), viaTo(SC2, {33, BE2, 28})}),
        // An eastbound train may come out of the Sandcut track of the same number.
        row({BE1, BE2}, {via({33}, {oncomingBelow(SC1, 18).toOnly(BE1),
                                    oncomingBelow(SC2, 18).toOnly(BE2)})}),
        row({CA1, CA2}, {via({37})}),
        row({AL1, AL2}, {via({37, CA2, 43}), via({37, CA1, 43})}),
    }),
    place({CA1, CA2}, {
        row({BE1, BE2}, {via({37, IL2, 33}), via({37, IL1, 33})}),
        row({IL1, IL2}, {via({37})}),
        row({AL1, AL2}, {via({43})}),
        row({BV1}, {via({43, AL1})}),
        row({BV2}, {via({43, AL2}), via({43, AL1})}),
    }),
};
// clang-format on

}  // namespace routes
}  // namespace quillory
