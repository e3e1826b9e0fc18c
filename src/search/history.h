// The modern search's credits for the moves that caused cut-offs: quiet moves by side, from and
// to, and by the move one or two plies before (continuation histories), the piece and target of
// each indexing a row of pieces and targets; captures and promotions by piece, target and what
// they take.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/types.h"

namespace tarvik {

constexpr int HISTORY_MAX = 16384; // every history score stays within +-HISTORY_MAX
constexpr int HISTORY_PIECES = 12; // piece codes W_PAWN..B_BISHOP, less one
constexpr int HISTORY_SQUARES = 64;

// What a capture or promotion takes: a pawn, knight, king, rook, queen or bishop (the piece code
// pairs in order), or nothing (a promotion that captures nothing).
constexpr int CAPTURE_KINDS = 7;
inline int captured_kind(const Move& move) {
    if (move.en_passant)
        return (W_PAWN - 1) / 2;
    return is_piece(move.captured) ? (move.captured - 1) / 2 : CAPTURE_KINDS - 1;
}

// The credits of each piece's capture or promotion on each target, by what it takes.
using CaptureHistory = std::int16_t[HISTORY_PIECES][HISTORY_SQUARES][CAPTURE_KINDS];

// The credits of each piece's move to each target after one earlier move.
using ContinuationRow = std::int16_t[HISTORY_PIECES][HISTORY_SQUARES];
static_assert(HISTORY_MAX <= INT16_MAX);

// A playing square as 0..63.
inline int history_square(Square sq) {
    return file_of(sq) + 8 * rank_of(sq);
}

// Moves `entry` towards +-HISTORY_MAX by `bonus`, the more slowly the nearer it is.
template <typename Entry> void add_history(Entry& entry, int bonus) {
    entry = static_cast<Entry>(entry + bonus - entry * std::abs(bonus) / HISTORY_MAX);
}

} // namespace tarvik
