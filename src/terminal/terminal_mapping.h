#pragma once
#include <cstdint>
#include <deque>

#include "platform/screen.h"

// The terminal backend's decisions that need no terminal: colour translation, the look
// of a cell on a monochrome display, stand-ins for the line-drawing characters and the
// meaning of a key. Kept apart so that they can be tested without a terminal.
namespace quillory::term {

// PC text palette number (0-15) to the ANSI colour number of the same colour.
// The PC order is black, blue, green, cyan, red, magenta, brown, grey; ANSI swaps
// blue with red and cyan with brown.
int ansiColour(int pcColour);

// How many colours the terminal offers the game.
enum class ColourMode {
    None,     // no colour: cells are shown as a monochrome display would
    Eight,    // 8 colours: bright text colours become the base colour in bold
    Sixteen,  // 16 or more: the bright colours are used directly
};

// What a cell looks like on the terminal.
struct CellLook {
    int fg = 7;  // ANSI colour numbers (unused when the mode is None)
    int bg = 0;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;   // the terminal's blink attribute
    bool hidden = false;  // nothing to see: draw a blank (emulated blink, or black on black)
    bool operator==(const CellLook&) const = default;
};

// The look of a cell. blinkAttribute: the terminal can blink; otherwise blinking is
// emulated and blinkVisible says whether the blinking text is in its visible half.
CellLook cellLook(const Cell& cell, ColourMode mode, bool blinkAttribute, bool blinkVisible);

// The colour pair number for text fg on background bg (ANSI numbers). With 16 colours
// the terminal's own default pair 0 is left alone (its colours are whatever the
// terminal's theme says), so that light grey on black really is light grey on black.
int colourPair(int fg, int bg, ColourMode mode);
// The number of colour pairs that the mode needs (pair 0 included).
int colourPairsNeeded(ColourMode mode);

// The line-drawing and other non-ASCII characters the game shows, for terminals whose
// locale cannot show them as themselves.
enum class Glyph {
    None,  // not one of them
    RightArrow,
    LeftArrow,
    UpArrow,
    DownArrow,
    Block,
    UpperLeft,
    UpperRight,
    LowerLeft,
    LowerRight,
    Horizontal,
    Vertical,
    LeftTee,
    RightTee,
    TopTee,
    BottomTee,
    Cross,
};
Glyph glyphFor(char32_t ch);
// The plain ASCII stand-in of a glyph ('?' for Glyph::None).
char asciiFor(Glyph glyph);
// The character to draw when only ASCII can be shown: printable ASCII as itself,
// controls as a blank, a glyph as its stand-in, anything else as '?'.
char asciiCell(char32_t ch);

// A key the terminal library delivered: a character (isKeyCode false) or one of its
// key codes (KEY_ENTER, KEY_UP, ...). The result is a code of platform.h, or -1 for
// something that is not a key at all (a resize, a mouse report).
int gameKey(int value, bool isKeyCode);

// Whether a value from the library is the suspend key (Ctrl-Z, byte 26 in raw mode, or
// the library's suspend key code): never a game key, it stops the program instead.
bool suspendKey(int value, bool isKeyCode);

// Turns what the terminal library delivers into game keys. Sequences that the library
// does not know (Esc [ ... final byte, Esc O x, Alt with a key) arrive as Esc followed at
// once by their bytes; each such sequence becomes one NoCommand, so no stray byte of it
// ever reads as a key. An Esc that nothing follows within the same burst of input is
// the Esc key.
class KeyDecoder {
  public:
    // One value from the library; the keys that result are appended to out.
    void feed(int value, bool isKeyCode, std::deque<int>& out);
    // No more input is waiting: an Esc still held is the Esc key, an unfinished sequence
    // is dropped as one NoCommand.
    void endOfBurst(std::deque<int>& out);

  private:
    enum class State { Normal, AfterEsc, Csi, Ss3 };
    State state_ = State::Normal;
};

}  // namespace quillory::term
