#pragma once
#include "movement/route_table.h"

namespace quillory {

// Routes from Cameron, Warren and the four tracks of Mojave, where the line meets those to
// Barstow (by Sanborn), Los Angeles (by Ansel) and Searles (by Chaffee). WR1 and CM1 are
// reached only westbound. Blocks 116, 122 and 166 at the ends of the Mojave tracks take no
// time but are reserved like any other. No route joins two tracks of Mojave.
namespace routes {
using namespace blk;

// clang-format off
inline constexpr std::array<RoutePlace, 4> cameronMojave = {
    place({CM1, CM2}, {
        row({SU1}, {via({101, 93, MO1, 89})}),
        row({MO1}, {via({101, 93})}),
        row({WR2}, {via({106})})
            .fromOnly(CM2),
        row({MJ1}, {via({106, WR2, 110}, {differ(166, 116)})})
            .fromOnly(CM2),
        row({MJ2, MJ3, MJ4}, {via({106, WR2, 110, 116})})
            .fromOnly(CM2),
    }),
    place({WR1, WR2}, {
        row({MO1}, {viaFrom(WR1, {105, CM1, 101, 93}), viaFrom(WR2, {106, CM2, 101, 93})}),
        row({CM1, CM2}, {viaTo(CM1, {105}), viaTo(CM2, {106})})
            .pairing({{WR1, CM1}, {WR2, CM2}}),
        row({MJ1}, {via({110}, {differ(166, 116)})})
            .fromOnly(WR2),
        row({MJ2, MJ3, MJ4}, {via({110, 116})})
            .fromOnly(WR2),
    }),
    place({MJ1}, {
        row({CM1}, {via({166, 109, WR1, 105})}),
        row({CM2}, {via({110, WR2, 106}, {differ(166, 116)})}),
        // An eastbound train may be coming out of Cameron.
        row({WR1}, {via({166, 109}, {oncomingBelow(CM1, 25)})}),
        row({WR2}, {via({110}, {differ(166, 116), oncomingBelow(CM2, 25)})}),
        row({SN_DEP}, {via({115})}),
        row({AN1, AN2}, {via({121}, {differ(122, 115)})}),
        row({OB1, OB2}, {via({121, AN2, 125}, {differ(122, 115)}),
                         via({121, AN1, 125}, {differ(122, 115)})}),
        row({CH_DEP}, {via({166, 165})}),
    }),
    place({MJ2, MJ3, MJ4}, {
        row({CM1}, {via({116, 166, 109, WR1, 105}, {differ(110, MJ1)})}),
        row({CM2}, {via({116, 110, WR2, 106})}),
        row({WR1}, {via({116, 166, 109}, {differ(110, MJ1)})}),
        row({WR2}, {via({116, 110}, {oncomingBelow(CM2, 25)})}),
        row({SN_DEP}, {via({122, 115}, {differ(MJ1, 121)})}),
        row({AN1, AN2}, {via({122, 121})}),
        row({OB1, OB2}, {via({122, 121, AN2, 125}), via({122, 121, AN1, 125})}),
        row({CH_DEP}, {via({116, 166, 165}, {differ(110, MJ1)})}),
    }),
};
// clang-format on

}  // namespace routes
}  // namespace quillory
