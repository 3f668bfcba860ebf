/*
 * Holds the expected text of the two diagrams in their idle state, for tests to compare with a
 * drawn screen. Row r of the screen is entry r - 1, and the strings are UTF-8 with trailing blanks
 * left off, so a reader has to decode and pad a row before using columns as indexes. Colours are
 * not part of the pictures. The arrays are inline constexpr, so several test files can include the
 * header and share one definition.
 */
#pragma once
#include <array>
#include <string_view>

// The two diagrams as they look at the start of a shift, every block Free and no train
// waiting: rows 1 to 22, one string per row, trailing blanks left off.
namespace quillory::fixtures {

// Raw strings let each backslash of the track stand for one cell, so the rows line up as on the
// screen. A row may contain brackets, but a closing bracket directly before a quotation mark ends
// it. Junctions appear with their diverging character, and a crossover as plain track above a
// slash, an underscore and a backslash; a straight route changes these cells.
inline constexpr std::array<std::string_view, 22> westIdle{
    R"(  Tehachapi route, California, 1965         Time now: 0000        - Speed +)",
    R"(         Press  D - other screen     Q - quit                      ■■■■■■■)",
    R"(                A - arrivals, etc                           Points lost:    0)",
    R"(Bakersfield BSP             Magunden  MA                        Sandcut  SC)",
    R"(← ___________________←_______________←________________________←____________   →)",
    R"(→ __________/________→_______\_______→________________\_______→/_\_________  BE)",
    R"(          /  /   KJ                         Edison  ED)",
    R"(← _______/  / Kern Jct)",
    R"(→ _________/          Ilmon  IL       Caliente  CA    Allard  AL)",
    R"(Bakersfield BSF         _______________________         _______________________)",
    R"(_______________________/_______/       \_______\_______/_______\_______/)",
    R"(_______________/                                           Bealville  BV)",
    R"(         Bena  BE                                 _________)",
    R"(                                Woodford  WF     / /       \)",
    R"(                                   _______      | |         |    Marcel  MC)",
    R"(__________________________________/_______\____ | | _______/       ←______)",
    R"(  \_______/       \_______/       \_______/      \ \______________/______→\__ →)",
    R"(  Cliff  CL       Rowen  RO          WFH          \_______/       \_______/  CB)",
    R"(                                                 Walong  WA       (next screen))",
    R"(                                                                            ┌──┐)",
    R"(                                                                            │→→│)",
    R"(                                                                            └──┘)",
};

// The empty rows 15, 21 and 22 must stay in the list: leaving one out moves the rows after it up,
// and std::array fills the end with empty views without a compile error. The frame at the left of
// rows 2 to 4 takes four columns but twelve bytes, so a byte offset is not a column there.
inline constexpr std::array<std::string_view, 22> eastIdle{
    R"(  Tehachapi route, California, 1965         Time now: 0000        - Speed +)",
    R"(┌──┐     Press  D - other screen     Q - quit                      ■■■■■■■)",
    R"(│←←│            A - arrivals, etc                           Points lost:    0)",
    R"(└──┘ ←______        Cable  CB            _______ ←TEH  Summit  SU   Monolith  MO)",
    R"(  __/______→\___________________________/_______\______________________←________)",
    R"( ←  \_______/       \_______\_______/_\________________________________→________)",
    R"(WA  Marcel  MC                       Tehachapi  TE      \_______/           CM →)",
    R"((next screen)    Chaffee CH _____________                        To Barstow SF →)",
    R"(                                         \     Mojave  MJ      _______________)",
    R"(____________________________←_____________\___________________/       \_______)",
    R"(_______________\___________________________/_\_____________/_\      Sanborn  SN)",
    R"(← MO               CM       Warren WR          \_________/    \_________________)",
    R"(                Cameron                         \_______/             \_______/)",
    R"(                                                                    Ansel  AN)",
    R"()",
    R"(         Oban  OB        Denis  DE)",
    R"(← ______________________________________________________________________)",
    R"(AN       \_______/       \_______/              \_______/       \_______)",
    R"(                                             Vincent  VI     Ravenna  RV)",
    R"(                                                                          LA →)",
    R"()",
    R"()",
};

}  // namespace quillory::fixtures
