#include "terminal/terminal_mapping.h"

#include <array>

#include "platform/platform.h"
#include "terminal/terminal_curses.h"

namespace quillory::term {

// PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps them; bit
// 3, the brightness, is carried over. PC 9 (bright blue) becomes 4 + 8 = 12.
int ansiColour(int pcColour) {
    static constexpr std::array<int, 8> ansiOfPc{0, 4, 2, 6, 1, 5, 3, 7};
    const int c = pcColour & 15;
    return ansiOfPc[static_cast<size_t>(c & 7)] + (c & 8);
}

CellLook cellLook(const Cell& cell, ColourMode mode, bool blinkAttribute, bool blinkVisible) {
    CellLook look;
    const int fg = cell.fg & 15;
    const int bg = cell.bg & 7;
    look.blink = cell.blink && blinkAttribute;
    // Without a blink attribute the blinking is done by drawing: the cell is hidden whenever the
    // caller passes the dark phase.
    if (cell.blink && !blinkAttribute && !blinkVisible) look.hidden = true;
    switch (mode) {
    case ColourMode::Sixteen:
        look.fg = ansiColour(fg);
        look.bg = ansiColour(bg);
        break;
    case ColourMode::Eight:
        look.fg = ansiColour(fg & 7);
        look.bg = ansiColour(bg);
        // Eight colours have no bright half, so bold stands in for it: PC 12 becomes ANSI 1 with
        // bold.
        look.bold = fg >= 8;
        break;
    case ColourMode::None:
        // A monochrome display knows intensity, reverse video and underline: text
        // colour 1 and 9 are underlined, a light background is reverse video, and
        // black text on black shows nothing.
        look.bold = fg >= 8;
        look.underline = (fg & 7) == 1;
        look.reverse = bg == 7;
        if (fg == 0 && bg == 0) look.hidden = true;
        break;
    }
    return look;
}

int colourPair(int fg, int bg, ColourMode mode) {
    // Light grey on black is the library's default pair 0, which it returns to at the
    // end of every update: cells in it then need no colour change at all, and an idle
    // minute sends fewer bytes. (Its own pair, 8, stays unused.)
    if (mode == ColourMode::Sixteen)
        return (fg & 15) == 7 && (bg & 7) == 0 ? 0 : (bg & 7) * 16 + (fg & 15) + 1;
    const int index = (bg & 7) * 8 + (fg & 7);
    // With only 64 pairs the default pair 0 must serve too: it is light grey on black,
    // the commonest pair, and black on black takes its place.
    if (index == 0) return 7;
    if (index == 7) return 0;
    return index;
}

int colourPairsNeeded(ColourMode mode) {
    switch (mode) {
    case ColourMode::Sixteen:
        // The highest number colourPair gives here is 7 * 16 + 15 + 1 = 128, and pair 0 is counted
        // too.
        return 16 * 8 + 1;
    case ColourMode::Eight:
        return 8 * 8;
    case ColourMode::None:
        break;
    }
    return 0;
}

Glyph glyphFor(char32_t ch) {
    switch (ch) {
    case U'→':
        return Glyph::RightArrow;
    case U'←':
        return Glyph::LeftArrow;
    case U'↑':
        return Glyph::UpArrow;
    case U'↓':
        return Glyph::DownArrow;
    case U'■':
    case U'█':
        return Glyph::Block;
    case U'┌':
        return Glyph::UpperLeft;
    case U'┐':
        return Glyph::UpperRight;
    case U'└':
        return Glyph::LowerLeft;
    case U'┘':
        return Glyph::LowerRight;
    case U'─':
        return Glyph::Horizontal;
    case U'│':
        return Glyph::Vertical;
    case U'├':
        return Glyph::LeftTee;
    case U'┤':
        return Glyph::RightTee;
    case U'┬':
        return Glyph::TopTee;
    case U'┴':
        return Glyph::BottomTee;
    case U'┼':
        return Glyph::Cross;
    default:
        return Glyph::None;
    }
}

char asciiFor(Glyph glyph) {
    switch (glyph) {
    case Glyph::RightArrow:
        return '>';
    case Glyph::LeftArrow:
        return '<';
    case Glyph::UpArrow:
        return '^';
    case Glyph::DownArrow:
        return 'v';
    case Glyph::Block:
        return '#';
    case Glyph::Horizontal:
        return '-';
    case Glyph::Vertical:
        return '|';
    case Glyph::UpperLeft:
    case Glyph::UpperRight:
    case Glyph::LowerLeft:
    case Glyph::LowerRight:
    case Glyph::LeftTee:
    case Glyph::RightTee:
    case Glyph::TopTee:
    case Glyph::BottomTee:
    case Glyph::Cross:
        return '+';
    case Glyph::None:
        break;
    }
    return '?';
}

// Always gives one printable character, so the cell keeps its column: control characters become
// spaces, and a character without a glyph becomes a question mark.
char asciiCell(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    if (ch < 0x20 || ch == 0x7F) return ' ';
    return asciiFor(glyphFor(ch));
}

// Gives -1 for events that are no key press, which the decoder drops; a key the game has no use
// for still counts as a press, as NoCommand.
int gameKey(int value, bool isKeyCode) {
    if (isKeyCode) {
        switch (value) {
        case KEY_ENTER:
            return keys::Enter;
        case KEY_BACKSPACE:
            return keys::Backspace;
        case KEY_RESIZE:
        case KEY_MOUSE:
            return -1;
        default:
            return keys::NoCommand;
        }
    }
    switch (value) {
    case '\r':
    case '\n':
        return keys::Enter;
    // Terminals differ in which of these two codes their Backspace key sends.
    case 8:
    case 127:
        return keys::Backspace;
    case keys::Esc:
    case keys::CtrlA:
    case keys::CtrlS:
        return value;
    default:
        break;
    }
    if (value >= 0x20 && value < 0x7F) return value;
    return keys::NoCommand;
}

bool suspendKey(int value, bool isKeyCode) {
    // 26 is Ctrl-Z as a plain character.
    return isKeyCode ? value == KEY_SUSPEND : value == 26;
}

// A sequence gives its one key only when it ends: for Esc, [, A the first two values just change
// the state, and A puts out NoCommand.
void KeyDecoder::feed(int value, bool isKeyCode, std::deque<int>& out) {
    const bool plain = !isKeyCode;
    switch (state_) {
    case State::Normal:
        break;
    case State::AfterEsc:
        if (plain && value == keys::Esc) {
            out.push_back(keys::Esc);
            return;  // the second Esc may begin a sequence of its own
        }
        if (plain && value == '[') {
            state_ = State::Csi;
            return;
        }
        if (plain && value == 'O') {
            state_ = State::Ss3;
            return;
        }
        state_ = State::Normal;
        if (plain && value >= 0x20 && value < 0x7F) {
            out.push_back(keys::NoCommand);  // Alt with a key
            return;
        }
        // The Esc stood alone, so it is put out first and the value then handled as usual: Esc
        // followed by Enter gives both keys, in that order.
        out.push_back(keys::Esc);
        break;
    case State::Csi:
        if (plain && value >= 0x20 && value <= 0x3F) return;  // parameters, intermediates
        state_ = State::Normal;
        out.push_back(keys::NoCommand);
        if (plain && value >= 0x40 && value <= 0x7E) return;  // the final byte
        // This value cannot belong to the sequence, which is thus broken off; it is handled afresh
        // below, where an Esc may open the next one.
        break;
    case State::Ss3:
        state_ = State::Normal;
        out.push_back(keys::NoCommand);
        if (plain && value >= 0x20 && value <= 0x7E) return;
        break;
    }
    if (plain && value == keys::Esc) {
        state_ = State::AfterEsc;
        return;
    }
    const int key = gameKey(value, isKeyCode);
    if (key >= 0) out.push_back(key);
}

// To be called once no more input is waiting: until then a lone Esc cannot be told from the start
// of a sequence and is held back. Resetting the state keeps the next key from being read as part
// of an unfinished sequence.
void KeyDecoder::endOfBurst(std::deque<int>& out) {
    if (state_ == State::AfterEsc) out.push_back(keys::Esc);
    if (state_ == State::Csi || state_ == State::Ss3) out.push_back(keys::NoCommand);
    state_ = State::Normal;
}

}  // namespace quillory::term
