#pragma once
#include "movement/route_table.h"

namespace quillory {

// Routes east and south of Mojave: Sanborn, where trains from Barstow enter; the line to
// Los Angeles through Ansel, Oban, Denis, Vincent and Ravenna, where trains from Los
// Angeles enter; and Chaffee, where trains from Searles enter. Between Denis and Vincent a
// route holds only blocks 133 and 141; Palmdale and Wash are on no route.
namespace routes {
using namespace blk;

// clang-format off
inline constexpr std::array<RoutePlace, 7> beyondMojave = {
    place({SN_ARR}, {
        row({MJ1}, {via({115})}),
        row({MJ2, MJ3, MJ4}, {via({115, 122}, {differ(MJ1, 121)})}),
    }),
    place({AN1, AN2}, {
        row({MJ1}, {via({121}, {differ(122, 115)})}),
        row({MJ2, MJ3, MJ4}, {via({121, 122})}),
        row({OB1, OB2}, {via({125})}),
        row({DE1, DE2}, {via({125, OB2, 129}), via({125, OB1, 129})}),
    }),
    place({OB1, OB2}, {
        row({MJ1}, {via({125, AN2, 121}, {differ(122, 115)}),
                    via({125, AN1, 121}, {differ(122, 115)})}),
        row({MJ2, MJ3, MJ4}, {via({125, AN2, 121, 122}), via({125, AN1, 121, 122})}),
        row({AN1, AN2}, {via({125})}),
        row({DE1, DE2}, {via({129})}),
        row({VI1, VI2}, {via({129, DE2, 133, 141}), via({129, DE1, 133, 141})}),
    }),
    place({DE1, DE2}, {
        row({AN1, AN2}, {via({129, OB2, 125}), via({129, OB1, 125})}),
        row({OB1, OB2}, {via({129})}),
        row({VI1, VI2}, {via({133, 141})}),
        row({RV_DEP}, {via({133, 141, VI2, 145}), via({133, 141, VI1, 145})}),
    }),
    place({VI1, VI2}, {
        row({OB1, OB2}, {via({141, 133, DE2, 129}), via({141, 133, DE1, 129})}),
        row({DE1, DE2}, {via({141, 133})}),
        row({RV_DEP}, {via({145})}),
    }),
    place({RV_ARR}, {
        row({DE1, DE2}, {via({145, VI2, 141, 133}), via({145, VI1, 141, 133})}),
        row({VI1, VI2}, {via({145})}),
    }),
    place({CH_ARR}, {
        row({MJ1}, {via({165, 166})}),
        row({MJ2, MJ3, MJ4}, {via({165, 166, 116}, {differ(110, MJ1)})}),
    }),
};
// clang-format on

}  // namespace routes
}  // namespace quillory
