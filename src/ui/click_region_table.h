/*
 * Lays out the clickable cells of the three screens of regions as one compile-time table, with the
 * ids that a click on them yields. buildClickRegions copies the rows into the console's
 * ClickRegions, screen by screen, and regionAt then looks a click up in the rows of one screen. An
 * id does not name one region by itself: MCW, MCE and MC1 stand on both diagrams in different
 * cells. The rectangles of one screen do not overlap, so a cell yields at most one id. The
 * written-out array length must grow with the rows, up to clickRegionCapacity.
 */
#pragma once
#include <array>

#include "model/place_codes.h"

namespace quillory {

// Commands of the labels of screen 1.
namespace click {
// These ids start at 1 because regionAt returns 0 for a click outside the screen's regions. An
// equal block number would not clash, since a lookup is confined to one screen.
inline constexpr int Arrivals = 1;
inline constexpr int Quit = 2;
inline constexpr int OtherScreen = 3;
inline constexpr int Slower = 4;
inline constexpr int Faster = 5;
// The boxes that switch to the other diagram.
inline constexpr int EastOtherDiagram = 201;
// The two boxes differ in place as well as in id: this one takes columns 77 to 80 of rows 20 to
// 22, the other columns 1 to 4 of rows 2 to 4.
inline constexpr int WestOtherDiagram = 202;
// Lets a caller tell a switch of diagram from a block. It looks at the id alone, so 201 and 202
// must stay unused as block numbers.
inline constexpr bool isOtherDiagramBox(int id) {
    return id == EastOtherDiagram || id == WestOtherDiagram;
}
}  // namespace click

// One region as it is laid out: the screen (1 command labels, 2 EastScreen, 3 WestScreen),
// what it stands for, and its columns and rows, first and last inclusive.
struct ClickRegionRow {
    // The id is a click constant or a blk code. Both fields are narrowed to int16_t when addRegion
    // copies the row, so their values must fit that type.
    int screen, id;
    // Columns count from 1, as in gotoXY. The last one belongs to the region: 16 to 34 is 19 cells
    // wide, and a click in column 35 misses.
    int firstColumn, lastColumn;
    int firstRow, lastRow;
};

// The regions screen by screen; the builder keeps this order.
// clang-format off
inline constexpr std::array<ClickRegionRow, 71> clickRegionTable{{
    // screen  id                     columns   rows
    {1, click::Arrivals,              16, 34,   3, 3},
    {1, click::Quit,                  38, 56,   2, 2},
    {1, click::OtherScreen,           16, 34,   2, 2},
    {1, click::Slower,                67, 67,   1, 1},
    {1, click::Faster,                75, 75,   1, 1},

    {2, blk::MCW,                      6, 12,   4, 4},
    {2, blk::MCE,                      6, 12,   5, 5},
    {2, blk::MC1,                      6, 12,   6, 6},
    {2, blk::CB1,                     21, 28,   5, 5},
    {2, blk::CB2,                     21, 28,   6, 6},
    {2, blk::TE1,                     42, 48,   5, 5},
    {2, blk::TE2,                     42, 48,   6, 6},
    {2, blk::TEH,                     42, 48,   4, 4},
    {2, blk::SU1,                     57, 65,   5, 5},
    {2, blk::SU2,                     57, 65,   6, 6},
    {2, blk::SU3,                     57, 65,   7, 7},
    {2, blk::MO1,                     73, 79,   5, 5},
    {2, blk::MO2,                     73, 79,   6, 6},
    {2, blk::CM1,                     17, 23,  10, 10},
    {2, blk::CM2,                     17, 23,  11, 11},
    {2, blk::WR1,                     30, 36,  10, 10},
    {2, blk::WR2,                     30, 36,  11, 11},
    {2, blk::CH_ARR,                  29, 34,   8, 8},
    {2, blk::MJ1,                     49, 57,  10, 10},
    {2, blk::MJ2,                     49, 57,  11, 11},
    {2, blk::MJ3,                     49, 57,  12, 12},
    {2, blk::MJ4,                     49, 57,  13, 13},
    {2, blk::SN_ARR,                  71, 78,   9, 10},
    {2, blk::AN1,                     71, 79,  12, 12},
    {2, blk::AN2,                     71, 79,  13, 13},
    {2, blk::OB1,                     10, 18,  17, 17},
    {2, blk::OB2,                     10, 18,  18, 18},
    {2, blk::DE1,                     26, 34,  17, 17},
    {2, blk::DE2,                     26, 34,  18, 18},
    {2, blk::VI1,                     49, 57,  17, 17},
    {2, blk::VI2,                     49, 57,  18, 18},
    {2, blk::RV_ARR,                  65, 72,  17, 18},
    {2, click::EastOtherDiagram,       1,  4,   2, 4},

    {3, blk::BSP_ARR,                  3, 10,   5, 6},
    {3, blk::BSF_ARR,                  3,  9,   8, 9},
    {3, blk::KJ1,                     14, 21,   5, 5},
    {3, blk::KJ2,                     15, 21,   6, 6},
    {3, blk::MA1,                     31, 37,   5, 5},
    {3, blk::MA2,                     31, 37,   6, 6},
    {3, blk::ED1,                     46, 54,   5, 5},
    {3, blk::ED2,                     46, 54,   6, 6},
    {3, blk::SC1,                     67, 75,   5, 5},
    {3, blk::SC2,                     67, 75,   6, 6},
    {3, blk::BE1,                      9, 16,  11, 11},
    {3, blk::BE2,                      9, 16,  12, 12},
    {3, blk::IL1,                     26, 33,  10, 10},
    {3, blk::IL2,                     26, 33,  11, 11},
    {3, blk::CA1,                     41, 48,  10, 10},
    {3, blk::CA2,                     41, 48,  11, 11},
    {3, blk::AL1,                     56, 63,  10, 10},
    {3, blk::AL2,                     56, 63,  11, 11},
    {3, blk::BV1,                     65, 72,  10, 10},
    {3, blk::BV2,                     65, 72,  11, 11},
    {3, blk::CL1,                      3, 11,  16, 16},
    {3, blk::CL2,                      3, 11,  17, 17},
    {3, blk::RO1,                     19, 27,  16, 16},
    {3, blk::RO2,                     19, 27,  17, 17},
    {3, blk::WF1,                     36, 42,  15, 15},
    {3, blk::WF2,                     36, 42,  16, 16},
    {3, blk::WFH,                     36, 42,  17, 17},
    {3, blk::WA1,                     52, 59,  17, 17},
    {3, blk::WA2,                     51, 59,  18, 18},
    {3, blk::MCW,                     68, 74,  16, 16},
    {3, blk::MCE,                     68, 74,  17, 17},
    {3, blk::MC1,                     68, 74,  18, 18},
    {3, click::WestOtherDiagram,      77, 80,  20, 22},
}};
// clang-format on

}  // namespace quillory
