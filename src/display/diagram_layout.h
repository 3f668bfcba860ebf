#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillory::layout {

// How one step of a diagram is drawn. The first six are the drawing primitives; the
// others are the few cells of a diagram that follow rules of their own.
enum class Draw : uint8_t {
    FixedText,         // text in the normal colours
    Piece,             // blocks: piece
    Junction,          // blocks: stem, diverging, straight; text: the diagonal
    Crossover,         // blocks: upper left, lower left, upper right, lower right
    PieceAndJunction,  // blocks: piece, stem, diverging, straight
    BlockSlot,         // blocks: the block; text: left, right: right
    KernJctCell,       // blocks: 6 (on towards KJ2), 7 (up to KJ1); text: the diagonal
    MojaveYardCell,    // blocks: the short section, MJ3, MJ4; text: the diagonal
    ChaffeeSlot,       // blocks: ch, CH (ch shown while it holds a train); text: left, right
    ReminderLabel,     // blocks: SU2, SU3; text: the label
    IndicatorArrows,   // blocks: first, last, one more arrival track (0: none); text: arrows
};

// One drawing step of a diagram: row, column, how it is drawn, its blocks and texts.
struct Step {
    int row;
    int column;
    Draw draw;
    std::array<int16_t, 4> blocks;
    std::string_view text;
    std::string_view right;
};

using Layout = std::span<const Step>;

// Builders that read like the rows of the layout tables: row, column, blocks, texts.
constexpr Step fixedText(int row, int column, std::string_view text) {
    return {row, column, Draw::FixedText, {}, text, {}};
}
constexpr Step piece(int row, int column, int block, std::string_view text) {
    return {row, column, Draw::Piece, {int16_t(block)}, text, {}};
}
constexpr Step junction(int row, int column, int stem, int diverging, int straight,
                        std::string_view character) {
    return {
        row,       column, Draw::Junction, {int16_t(stem), int16_t(diverging), int16_t(straight)},
        character, {}};
}
constexpr Step crossover(int row, int column, int upperLeft, int lowerLeft, int upperRight,
                         int lowerRight) {
    return {row,
            column,
            Draw::Crossover,
            {int16_t(upperLeft), int16_t(lowerLeft), int16_t(upperRight), int16_t(lowerRight)},
            {},
            {}};
}
constexpr Step pieceAndJunction(int row, int column, int piece, int stem, int diverging,
                                int straight) {
    return {row,
            column,
            Draw::PieceAndJunction,
            {int16_t(piece), int16_t(stem), int16_t(diverging), int16_t(straight)},
            "_",
            "\\"};
}
constexpr Step slot(int row, int column, int block, std::string_view left, std::string_view right) {
    return {row, column, Draw::BlockSlot, {int16_t(block)}, left, right};
}
constexpr Step kernJctCell(int row, int column, int towardsKJ2, int towardsKJ1) {
    return {row, column, Draw::KernJctCell, {int16_t(towardsKJ2), int16_t(towardsKJ1)}, "/", {}};
}
constexpr Step mojaveYardCell(int row, int column, int section, int mj3, int mj4,
                              std::string_view character) {
    return {row,       column, Draw::MojaveYardCell, {int16_t(section), int16_t(mj3), int16_t(mj4)},
            character, {}};
}
constexpr Step chaffeeSlot(int row, int column, int departure, int arrival, std::string_view left,
                           std::string_view right) {
    return {row, column, Draw::ChaffeeSlot, {int16_t(departure), int16_t(arrival)}, left, right};
}
constexpr Step reminderLabel(int row, int column, int su2, int su3, std::string_view label) {
    return {row, column, Draw::ReminderLabel, {int16_t(su2), int16_t(su3)}, label, {}};
}
constexpr Step indicatorArrows(int row, int column, int first, int last, int alsoArrival,
                               std::string_view arrows) {
    return {row,
            column,
            Draw::IndicatorArrows,
            {int16_t(first), int16_t(last), int16_t(alsoArrival)},
            arrows,
            {}};
}

}  // namespace quillory::layout
