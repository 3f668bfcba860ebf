#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillory {

// One text cell: a Unicode code point, PC palette text colour 0-15, background 0-7, blink.
struct Cell {
    char32_t ch = U' ';
    uint8_t fg = 7;
    uint8_t bg = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

// The 80 x 25 text screen the game writes into. Positions are (column, row) from 1.
// Writing never wraps: text beyond column 80 is dropped, as is anything below row 25.
class Screen {
  public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    void gotoXY(int column, int row);
    int cursorColumn() const { return column_; }
    int cursorRow() const { return row_; }

    // A text colour of 0-15, with 128 added for blinking text; the background is kept.
    void setTextColour(int colour);
    // A background of 0-7; the text colour is kept.
    void setBackground(int colour);
    void setBlink(bool on) { blink_ = on; }
    int textColour() const { return fg_ + (blink_ ? 128 : 0); }
    int background() const { return bg_; }

    // Writes UTF-8 text at the cursor in the current colours and advances the cursor.
    void write(std::string_view utf8);
    void write(char32_t ch);
    // Ends the line: column 1 of the next row.
    void newLine();
    // Fills the screen with blanks in the current colours; cursor to (1, 1).
    void clear();
    // Blanks from the cursor to the end of its row in the current colours.
    void clearToEndOfLine();

    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    const Cell& at(int column, int row) const;
    // The characters of one row as UTF-8 (80 characters).
    std::string rowText(int row) const;
    // Part of a row: length characters from column.
    std::string text(int column, int row, int length) const;

    bool operator==(const Screen&) const = default;

  private:
    std::array<std::array<Cell, columns>, rows> cells_{};
    int column_ = 1;
    int row_ = 1;
    uint8_t fg_ = 7;
    uint8_t bg_ = 0;
    bool blink_ = false;
    bool cursorVisible_ = false;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(char32_t ch);

}  // namespace quillory
