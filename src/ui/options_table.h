#pragma once
#include <array>

namespace quillory {

// The options box: columns 17 to 63, rows 4 to 19.
inline constexpr int optionsBoxColumn = 17;
inline constexpr int optionsBoxTop = 4;
inline constexpr int optionsBoxWidth = 47;

// How a row of the box is written.
enum class OptionsRowKind {
    Fixed,       // text as it stands, normal colours
    Title,       // "│ ", the text in the highlight colour, " │"
    Suffix,      // text, the current file suffix, then the second text
    WaitToggle,  // the first text while waitAfterError is set, else the second
    LogToggle,   // the first text while scoreLogging is set, else the second
};

struct OptionsRow {
    OptionsRowKind kind;
    const char* text;
    const char* other = "";
};

// Rows 4 to 19, top to bottom. The W and L rows name the change the key will make.
// clang-format off
inline constexpr std::array<OptionsRow, 16> optionsBoxRows{{
    {OptionsRowKind::Fixed,      "┌─────────────────────────────────────────────┐"},
    {OptionsRowKind::Title,      "             Simulation Options            "},
    {OptionsRowKind::Fixed,      "│         Now press the letter shown          │"},
    {OptionsRowKind::Fixed,      "│                                             │"},
    {OptionsRowKind::Fixed,      "│ C   Colour screen                           │"},
    {OptionsRowKind::Fixed,      "│ G   Colour card, grey shades on screen      │"},
    {OptionsRowKind::Fixed,      "│ M   Mono screen                             │"},
    {OptionsRowKind::Fixed,      "│ P   Portable screen (no intensity contrast) │"},
    {OptionsRowKind::Fixed,      "│ H   Hush (switch beeping on or off)         │"},
    {OptionsRowKind::Fixed,      "│ N   Name (specify suffix for saved game)    │"},
    {OptionsRowKind::Suffix,     "│     (Current suffix is .",
                                 ")                │"},
    {OptionsRowKind::WaitToggle, "│ W   Just pause after error message          │",
                                 "│ W   Wait for keypress after error message   │"},
    {OptionsRowKind::LogToggle,  "│ L   Turn score logging off                  │",
                                 "│ L   Turn score logging on                   │"},
    {OptionsRowKind::Fixed,      "│                                             │"},
    {OptionsRowKind::Fixed,      "│ Press any other letter to continue          │"},
    {OptionsRowKind::Fixed,      "└─────────────────────────────────────────────┘"},
}};
// clang-format on

// The suffix entry writes over the last text row of the box.
inline constexpr int suffixPromptColumn = 19;
inline constexpr int suffixPromptRow = 18;
inline constexpr const char* suffixPrompt = "Enter 3-letter file name suffix:  ";
inline constexpr const char* suffixPromptDone = "Press any other letter to continue       ";

}  // namespace quillory
