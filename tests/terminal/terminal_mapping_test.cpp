/*
 * Checks how the game's colours, characters and keys are mapped to and from what a terminal
 * offers, by calling the mapping functions directly without building a platform. Most tests run a
 * table of cases through one loop and name the failing case in the message. The sequence tests
 * pass through two helpers: bytes turns text into input values, and decode feeds those to a fresh
 * decoder, ends the burst and returns the keys. No state is carried from one case to the next.
 */
#include "terminal/terminal_mapping.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/platform.h"
#include "terminal/terminal_curses.h"

namespace quillory::term {
namespace {

// The two palettes hold the same colours with the red and blue bits swapped, so 1 (blue) becomes 4
// and 14 (binary 1110) becomes 11 (binary 1011). The green bit and the bright bit keep their
// places, which is why 2, 8 and 10 map to themselves.
TEST(TerminalColours, PcPaletteBecomesAnsi) {
    // PC: black blue green cyan red magenta brown grey, then the bright ones.
    // ANSI: black red green yellow blue magenta cyan white.
    struct Case {
        int pc;
        int ansi;
    };
    const Case cases[] = {{0, 0},  {1, 4},   {2, 2},   {3, 6},  {4, 1},   {5, 5},
                          {6, 3},  {7, 7},   {8, 8},   {9, 12}, {10, 10}, {11, 14},
                          {12, 9}, {13, 13}, {14, 11}, {15, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(ansiColour(c.pc), c.ansi) << "PC colour " << c.pc;
}

TEST(TerminalColours, CellLookPerMode) {
    struct Case {
        const char* what;
        Cell cell;
        ColourMode mode;
        bool blinkAttribute;
        // Whether the blink is in its lit half. It decides the look only when there is no blink
        // attribute: the case with the attribute passes false and still expects the cell to be
        // shown.
        bool blinkVisible;
        CellLook look;
    };
    // A cell gives character, text colour, background and blink in PC numbers. The expected look
    // gives text colour and background in ANSI numbers, then bold, reverse, underline, blink and
    // hidden. Yellow 14 is ANSI 11, which eight colours can only show as 3 in bold. Without colour
    // the look stays 7 on 0 and attributes carry the difference: 9 is 8 + 1, so it gets bold for
    // the bright bit and the underline of colour 1.
    const Case cases[] = {
        {"title: white on blue",
         {U'Q', 15, 1, false},
         ColourMode::Sixteen,
         true,
         true,
         {15, 4, false, false, false, false, false}},
        {"yellow on 8 colours is brown in bold",
         {U'x', 14, 0, false},
         ColourMode::Eight,
         true,
         true,
         {3, 0, true, false, false, false, false}},
        {"SP symbol red on grey",
         {U'x', 4, 7, false},
         ColourMode::Eight,
         true,
         true,
         {1, 7, false, false, false, false, false}},
        {"blinking error with a blink attribute",
         {U'x', 12, 0, true},
         ColourMode::Sixteen,
         true,
         false,
         {9, 0, false, false, false, true, false}},
        {"emulated blink, dark half",
         {U'x', 12, 0, true},
         ColourMode::Sixteen,
         false,
         false,
         {9, 0, false, false, false, false, true}},
        {"emulated blink, lit half",
         {U'x', 12, 0, true},
         ColourMode::Sixteen,
         false,
         true,
         {9, 0, false, false, false, false, false}},
        {"mono: bright text is bold",
         {U'x', 15, 0, false},
         ColourMode::None,
         true,
         true,
         {7, 0, true, false, false, false, false}},
        {"mono: title colour 9 is bold and underlined",
         {U'x', 9, 0, false},
         ColourMode::None,
         true,
         true,
         {7, 0, true, false, true, false, false}},
        {"mono: colour 1 is underlined",
         {U'x', 1, 0, false},
         ColourMode::None,
         true,
         true,
         {7, 0, false, false, true, false, false}},
        {"mono: black on grey is reverse",
         {U'x', 0, 7, false},
         ColourMode::None,
         true,
         true,
         {7, 0, false, true, false, false, false}},
        {"mono: blinking error blinks",
         {U'x', 15, 0, true},
         ColourMode::None,
         true,
         true,
         {7, 0, true, false, false, true, false}},
        {"mono: black on black shows nothing",
         {U'x', 0, 0, false},
         ColourMode::None,
         true,
         true,
         {7, 0, false, false, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellLook(c.cell, c.mode, c.blinkAttribute, c.blinkVisible), c.look) << c.what;
}

TEST(TerminalColours, PairsAreDistinctAndInRange) {
    for (ColourMode mode : {ColourMode::Eight, ColourMode::Sixteen}) {
        const int textColours = mode == ColourMode::Sixteen ? 16 : 8;
        // One flag per pair number, so a second combination that yields the same pair is caught
        // below.
        std::vector<bool> used(static_cast<size_t>(colourPairsNeeded(mode)), false);
        // Backgrounds have no bright half, so there are 8 x 8 = 64 combinations with eight colours
        // and 8 x 16 = 128 with sixteen.
        for (int bg = 0; bg < 8; ++bg) {
            for (int fg = 0; fg < textColours; ++fg) {
                const int pair = colourPair(fg, bg, mode);
                // The range checks are fatal because the pair indexes the vector of flags next.
                ASSERT_GE(pair, 0);
                ASSERT_LT(pair, colourPairsNeeded(mode));
                EXPECT_FALSE(used[static_cast<size_t>(pair)]) << fg << " on " << bg;
                used[static_cast<size_t>(pair)] = true;
            }
        }
    }
    // The default pair is light grey on black in both modes, black on black is not.
    EXPECT_EQ(colourPair(7, 0, ColourMode::Eight), 0);
    EXPECT_EQ(colourPair(7, 0, ColourMode::Sixteen), 0);
    EXPECT_NE(colourPair(0, 0, ColourMode::Sixteen), 0);
    EXPECT_NE(colourPair(15, 0, ColourMode::Sixteen), 0);
}

TEST(TerminalCharacters, StandInsWithoutUnicode) {
    struct Case {
        char32_t ch;
        char ascii;
    };
    // Arrows keep their direction, while the four corners share one plus sign. A tab would move
    // the cursor instead of filling a cell, so it becomes a space, and a letter outside ASCII
    // becomes a question mark.
    const Case cases[] = {{U'→', '>'}, {U'←', '<'},  {U'■', '#'}, {U'┌', '+'}, {U'─', '-'},
                          {U'┐', '+'}, {U'│', '|'},  {U'└', '+'}, {U'┘', '+'}, {U'A', 'A'},
                          {U'~', '~'}, {U'\t', ' '}, {U'é', '?'}};
    for (const Case& c : cases)
        EXPECT_EQ(asciiCell(c.ch), c.ascii) << "code point " << static_cast<uint32_t>(c.ch);
    EXPECT_EQ(glyphFor(U'→'), Glyph::RightArrow);
    EXPECT_EQ(glyphFor(U'┘'), Glyph::LowerRight);
    EXPECT_EQ(glyphFor(U'x'), Glyph::None);
}

std::deque<int> decode(const std::vector<std::pair<int, bool>>& values) {
    KeyDecoder decoder;
    std::deque<int> out;
    for (auto [value, isKeyCode] : values)
        decoder.feed(value, isKeyCode, out);
    // An Esc may be a key or the start of a sequence, and only the end of the burst settles it.
    // Without this call the cases that end in a lone Esc or an unfinished sequence could not be
    // decided.
    decoder.endOfBurst(out);
    return out;
}

std::vector<std::pair<int, bool>> bytes(std::string_view text) {
    std::vector<std::pair<int, bool>> out;
    // The cast keeps bytes above 127 from becoming negative where char is signed.
    for (char c : text)
        out.emplace_back(static_cast<unsigned char>(c), false);
    return out;
}

TEST(TerminalKeys, KeysOfTheGame) {
    struct Case {
        int value;
        bool isKeyCode;
        int key;
    };
    // NoCommand is a key press without a meaning in the game and is still delivered; -1 means no
    // key at all, as for a resize or a mouse report.
    const Case cases[] = {
        {'a', false, 'a'},
        {'Q', false, 'Q'},
        {' ', false, ' '},
        {'~', false, '~'},
        {'\r', false, keys::Enter},
        {'\n', false, keys::Enter},
        {KEY_ENTER, true, keys::Enter},
        {127, false, keys::Backspace},
        {8, false, keys::Backspace},
        {KEY_BACKSPACE, true, keys::Backspace},
        {1, false, keys::CtrlA},
        {19, false, keys::CtrlS},
        {3, false, keys::NoCommand},  // Ctrl-C is a key like any other
        {'\t', false, keys::NoCommand},
        {0xE9, false, keys::NoCommand},
        {KEY_UP, true, keys::NoCommand},
        {KEY_F(1), true, keys::NoCommand},
        {KEY_DC, true, keys::NoCommand},
        {KEY_RESIZE, true, -1},
        {KEY_MOUSE, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameKey(c.value, c.isKeyCode), c.key) << c.value;
}

TEST(TerminalKeys, UnknownSequencesBecomeOneNoCommand) {
    const int none = keys::NoCommand;
    struct Case {
        const char* what;
        std::string input;
        std::deque<int> keys;
    };
    // A sequence counts as one key whatever its length: in the input with 15~ab all up to the
    // tilde gives one NoCommand, then a and b follow as themselves. An Esc followed by another Esc
    // or by Enter is a key of its own.
    const std::vector<Case> cases = {
        {"Esc alone", "\x1b", {keys::Esc}},
        {"two Escs", "\x1b\x1b", {keys::Esc, keys::Esc}},
        {"cursor key", "\x1b[A", {none}},
        {"key with modifiers", "\x1b[1;5D", {none}},
        {"editing key", "\x1b[3~", {none}},
        {"SS3 function key", "\x1bOP", {none}},
        {"Alt with a letter", "\x1bx", {none}},
        {"sequence then keys", "\x1b[15~ab", {none, 'a', 'b'}},
        {"Esc then Enter", "\x1b\r", {keys::Esc, keys::Enter}},
        {"unfinished sequence", "\x1b[1;", {none}},
        {"Esc before a sequence", "\x1b\x1b[B", {keys::Esc, none}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(bytes(c.input)), c.keys) << c.what;
    // A key code of the library after a held Esc: the Esc was a key of its own.
    EXPECT_EQ(decode({{27, false}, {KEY_UP, true}}), (std::deque<int>{keys::Esc, none}));
    // A mouse report after a held Esc gives the Esc and nothing more.
    EXPECT_EQ(decode({{27, false}, {KEY_MOUSE, true}}), (std::deque<int>{keys::Esc}));
}

}  // namespace
}  // namespace quillory::term
