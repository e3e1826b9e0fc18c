// Sets of board squares as 64-bit words, bit file + 8 * rank, and the fixed sets the capture
// generator needs: the squares along each ray and a knight's, king's or pawn's targets.
#pragma once

#include <bit>
#include <cstdint>

#include "board/types.h"

namespace tarvik {

using SquareSet = std::uint64_t;

// The eight ray steps in the order of the table rows below.
constexpr int RAY_STEPS[8] = {12, -12, -1, 1, 13, -13, 11, -11};

struct SquareSetTables {
    SquareSet bit[BOARD_CELLS]; // each playing square's bit; 0 off the board
    // The mailbox square of each bit, and of each bit counted from the top (bit 63 - n); an
    // entry 64 (a zero count for an empty set) gives 0.
    std::uint8_t square[65];
    std::uint8_t square_from_top[65];
    SquareSet ray[8][BOARD_CELLS]; // by RAY_STEPS row: the squares beyond a square, to the edge
    SquareSet knight[BOARD_CELLS]; // a knight's targets
    SquareSet king[BOARD_CELLS];   // a king's single steps
    SquareSet pawn_captures[2][BOARD_CELLS]; // by side (WHITE, BLACK): a pawn's diagonal steps
};

constexpr SquareSetTables make_square_set_tables() {
    SquareSetTables t{};
    for (Square sq = A1; sq <= H8; ++sq)
        if (file_of(sq) < 8)
            t.bit[sq] = SquareSet{1} << (file_of(sq) + 8 * rank_of(sq));
    for (Square sq = A1; sq <= H8; ++sq) {
        if (t.bit[sq] == 0)
            continue;
        t.square[std::countr_zero(t.bit[sq])] = static_cast<std::uint8_t>(sq);
        t.square_from_top[std::countl_zero(t.bit[sq])] = static_cast<std::uint8_t>(sq);
        for (int row = 0; row < 8; ++row)
            for (Square to = sq + RAY_STEPS[row]; t.bit[to] != 0; to += RAY_STEPS[row])
                t.ray[row][sq] |= t.bit[to];
        for (int step : KNIGHT_STEPS)
            t.knight[sq] |= t.bit[sq + step];
        for (int step : KING_STEPS)
            t.king[sq] |= t.bit[sq + step];
        t.pawn_captures[WHITE][sq] = t.bit[sq + 11] | t.bit[sq + 13];
        t.pawn_captures[BLACK][sq] = t.bit[sq - 11] | t.bit[sq - 13];
    }
    return t;
}
inline constexpr SquareSetTables SQUARE_SETS = make_square_set_tables();

constexpr int ray_row(int step) {
    int row = 0;
    while (RAY_STEPS[row] != step)
        ++row;
    return row;
}

// The first square of `occupied` on the ray from `sq` along STEP, or 0 when the ray reaches the
// edge through empty squares. Steps up the board raise the bit number, steps down lower it.
template <int STEP> inline Square first_occupied(Square sq, SquareSet occupied) {
    const SquareSet on_ray = SQUARE_SETS.ray[ray_row(STEP)][sq] & occupied;
    return STEP > 0 ? SQUARE_SETS.square[std::countr_zero(on_ray)]
                    : SQUARE_SETS.square_from_top[std::countl_zero(on_ray)];
}

} // namespace tarvik
