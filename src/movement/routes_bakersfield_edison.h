#pragma once
#include "movement/route_table.h"

namespace quillory {

// Routes from the places between Bakersfield and Edison. Eastbound trains use KJ2, MA2 and
// ED2 with main-line blocks 5, 6, 12, 16 and 24; westbound trains ED1, MA1 and KJ1 with
// blocks 15, 11, 7, 5 and 23. No route joins the two tracks of one station here.
namespace routes {
using namespace blk;

// clang-format off
inline constexpr std::array<RoutePlace, 8> bakersfieldEdison = {
    place({BSP_ARR}, {
        row({KJ2}, {via({5, 6})}),
        row({MA2}, {via({5, 6, KJ2, 12})}),
        row({ED2}, {via({5, 6, KJ2, 12, MA2, 16})}),
    }),
    place({BSF_ARR}, {
        row({KJ2}, {via({})}),
        row({MA2}, {via({KJ2, 12})}),
        row({ED2}, {via({KJ2, 12, MA2, 16})}),
    }),
    place({KJ1}, {
        row({BSP_DEP}, {via({})}),
        row({BSF_DEP}, {via({7, 5})}),
    }),
    place({KJ2}, {
        row({MA2}, {via({12})}),
        row({ED2}, {via({12, MA2, 16})}),
    }),
    place({MA1}, {
        row({BSP_DEP}, {via({11, KJ1})}),
        row({BSF_DEP}, {via({11, KJ1, 7, 5})}),
        row({KJ1}, {via({11})}),
    }),
    place({MA2}, {
        row({ED2}, {via({16})}),
        // A train bound west of Mojave on the Bena track of the same number may be coming.
        row({SC1, SC2}, {via({16, ED2, 24}, {differ(23, SC2).toOnly(SC1),
                                               oncomingAbove(BE1, 24).toOnly(SC1),
                                               oncomingAbove(BE2, 24).toOnly(SC2)})}),
    }),
    place({ED1}, {
        row({BSP_DEP}, {via({15, MA1, 11, KJ1})}),
        row({BSF_DEP}, {via({15, MA1, 11, KJ1, 7, 5})}),
        row({KJ1}, {via({15, MA1, 11})}),
        row({MA1}, {via({15})}),
    }),
    place({ED2}, {
        row({SC1, SC2}, {via({24}, {differ(23, SC2).toOnly(SC1),
                                     oncomingAbove(BE1, 18).toOnly(SC1),
                                     oncomingAbove(BE2, 18).toOnly(SC2)})}),
        row({BE1}, {via({24, SC1, 27}, {differ(23, SC2)})}),
        row({BE2}, {via({24, SC2, 28})}),
    }),
};
// clang-format on

}  // namespace routes
}  // namespace quillory
