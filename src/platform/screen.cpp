#include "platform/screen.h"

namespace quillory {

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
    for (char32_t ch : decodeUtf8(utf8)) write(ch);
}

void Screen::newLine() {
    column_ = 1;
    if (row_ < rows) ++row_;
}

void Screen::clear() {
    for (auto& row : cells_) row.fill(Cell{U' ', fg_, bg_, false});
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
    for (int c = column; c < column + length; ++c) out += encodeUtf8(at(c, row).ch);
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
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {
            out += U'\uFFFD';
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace quillory
