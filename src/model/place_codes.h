#pragma once

namespace quillory {
// clang-format off

// Block numbers by place code. A terminal's two tracks share a code: its arrival track
// (upper case, _ARR) and the departure track next to it (lower case, _DEP). The
// twelve entry tracks are TER1 to TER12 (entry points 1 to 12). Main-line blocks
// have no code and are named by number.
namespace blk {
enum : int {
    BSP_ARR = 1, BSP_DEP = 2, BSF_ARR = 3, BSF_DEP = 4, KJ1 = 9, KJ2 = 10, MA1 = 13, MA2 = 14,
    ED1 = 17, ED2 = 18, SC1 = 25, SC2 = 26, BHS = 29, BE1 = 31, BE2 = 32, IL1 = 35, IL2 = 36,
    CA1 = 40, CA2 = 41, AL1 = 45, AL2 = 46, BV1 = 49, BV2 = 50, CL1 = 53, CL2 = 54, RO1 = 57,
    RO2 = 58, WF1 = 61, WF2 = 62, WFH = 63, WA1 = 67, WA2 = 68, MCW = 70, MCE = 71, MC1 = 72,
    CB1 = 75, CB2 = 76, TE1 = 79, TE2 = 80, TEH = 81, SU1 = 85, SU2 = 86, SU3 = 87, MO1 = 91,
    MO2 = 92, CM1 = 103, CM2 = 104, WR1 = 107, WR2 = 108, MJ1 = 111, MJ2 = 112, MJ3 = 113,
    MJ4 = 114, SN_ARR = 117, SN_DEP = 118, AN1 = 123, AN2 = 124, OB1 = 127, OB2 = 128,
    DE1 = 131, DE2 = 132, PD1 = 137, PD2 = 138, VI1 = 143, VI2 = 144, WS_ARR = 147,
    WS_DEP = 148, RV_ARR = 149, RV_DEP = 150, TER1 = 151, TER2 = 152, TER3 = 153, TER4 = 154,
    TER5 = 155, TER6 = 156, TER7 = 157, TER8 = 158, TER9 = 159, TER10 = 160, TER11 = 161,
    TER12 = 162, CH_ARR = 163, CH_DEP = 164,
};
}  // namespace blk

// clang-format on
}  // namespace quillory
