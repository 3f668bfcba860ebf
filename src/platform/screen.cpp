#include "platform/screen.h"

namespace quillory {

namespace {

// The code point of the sequence of more than one byte that starts at s[i], with i moved
// past it. A malformed byte is U+FFFD and is skipped alone; a sequence cut off by the end
// of the text is one U+FFFD that ends the text.
char32_t nextMultiByteCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        ++i;
        return U'\uFFFD';
    }
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return U'\uFFFD';
    }
    for (int k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The code point that starts at s[i], with i moved past it.
inline char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return nextMultiByteCodePoint(s, i);
}

}  // namespace

void Screen::gotoXY(int column, int row) {
    column_ = column;
    row_ = row;
}

void Screen::setTextColour(int colour) {
    fg_ = static_cast<uint8_t>(colour & 15);
    blink_ = (colour & 128) != 0;
}

void Screen::setBackground(int colour) { bg_ = static_cast<uint8_t>(colour & 7); }

void Screen::write(char32_t ch) {
    if (row_ >= 1 && row_ <= rows && column_ >= 1 && column_ <= columns) {
        cells_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(column_ - 1)] =
            Cell{ch, fg_, bg_, blink_};
    }
    if (column_ <= columns) ++column_;
}

void Screen::write(std::string_view utf8) {
    // The same as writing the code points one by one, but decoded as it goes (drawing
    // builds no strings) and with the row and the colours held in locals: the screen is
    // redrawn completely after every command and every minute.
    const Cell pen{U' ', fg_, bg_, blink_};
    Cell* line = row_ >= 1 && row_ <= rows ? cells_[static_cast<size_t>(row_ - 1)].data() : nullptr;
    int column = column_;
    size_t i = 0;
    // Past column 80 nothing more is written and the cursor stays.
    while (i < utf8.size() && column <= columns) {
        const char32_t ch = nextCodePoint(utf8, i);
        if (line != nullptr && column >= 1) {
            Cell& cell = line[column - 1];
            cell = pen;
            cell.ch = ch;
        }
        ++column;
    }
    column_ = column;
}

void Screen::newLine() {
    column_ = 1;
    if (row_ < rows) ++row_;
}

void Screen::clear() {
    for (auto& row : cells_)
        row.fill(Cell{U' ', fg_, bg_, false});
    column_ = 1;
    row_ = 1;
}

void Screen::clearToEndOfLine() {
    if (row_ < 1 || row_ > rows) return;
    for (int c = column_; c <= columns; ++c) {
        if (c >= 1)
            cells_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(c - 1)] =
                Cell{U' ', fg_, bg_, false};
    }
}

const Cell& Screen::at(int column, int row) const {
    static const Cell outside{};
    if (row < 1 || row > rows || column < 1 || column > columns) return outside;
    return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

std::string Screen::text(int column, int row, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c)
        out += encodeUtf8(at(c, row).ch);
    return out;
}

std::string Screen::rowText(int row) const { return text(1, row, columns); }

std::string encodeUtf8(char32_t ch) {
    std::string out;
    auto c = static_cast<uint32_t>(ch);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size())
        out += nextCodePoint(s, i);
    return out;
}

}  // namespace quillory
