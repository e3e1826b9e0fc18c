// The evaluation's piece sums, kept along the search line: each move the search makes changes a
// few squares, so the sums follow it instead of being walked afresh at every evaluation.
#pragma once

#include <cstdint>

#include "board/make_unmake.h"
#include "board/square_sets.h"
#include "board/types.h"
#include "eval/tables.h"

namespace tarvik {

// Slots of the per-kind square sets: one per cell content (EMPTY and the ghosts collect what
// nobody reads).
constexpr int KIND_SLOTS = 17;

// What the walk over the pieces gives: their material and where each kind of piece stands.
struct PieceSums {
    int material;                // material_table summed over the pieces, White's view
    SquareSet kinds[KIND_SLOTS]; // by piece code, the squares holding that piece
};

// The classic search's sums of the position at the end of its line; set by start_line_sums.
// The modern search keeps its own in each thread.
extern PieceSums line_sums;

// --- Operations ---
// Walks the piece list of `pos` with the installed tables.
void sum_pieces(const Position& pos, PieceSums& sums);
// Sets line_sums for `pos`; init_piece_square_tables calls it.
void start_line_sums(const Position& pos);
// For a move the search makes, whose mover was `piece`: `sums` becomes the sums of the position
// after it. Reads only the move, so it may come before or after make_move.
inline void add_move_to_line_sums(PieceSums& sums, const Move& move, int piece);
// Undoes add_move_to_line_sums for the same move and piece.
inline void take_move_from_line_sums(PieceSums& sums, const Move& move, int piece);
// The squares of the pieces of a side (WHITE, BLACK) in `sums`.
inline SquareSet squares_of_side(const PieceSums& sums, int side);

// --- Inline: the search calls these for every move it plays. ---

// Puts `code` on `sq` in the sums or takes it off (the sets toggle); returns its material.
inline int toggle_piece(PieceSums& sums, int code, Square sq) {
    sums.kinds[code] ^= SQUARE_SETS.bit[sq];
    return material_table[code][sq];
}

// The sets toggle the same way both ways; the material change is returned, for a move made.
inline int toggle_move(PieceSums& sums, const Move& move, int piece) {
    if (move.castle != NO_CASTLE) {
        const CastleSquares c = castle_squares(move);
        return toggle_piece(sums, c.king, c.king_to) - toggle_piece(sums, c.king, c.king_from) +
               toggle_piece(sums, c.rook, c.rook_to) - toggle_piece(sums, c.rook, c.rook_from);
    }
    const int placed = move.promotion != 0 ? move.promotion : piece;
    int change = toggle_piece(sums, placed, move.to) - toggle_piece(sums, piece, move.from) -
                 toggle_piece(sums, move.captured, move.to); // EMPTY or a ghost: no material
    if (move.en_passant) {
        const bool white = piece == W_PAWN;
        change -= toggle_piece(sums, white ? B_PAWN : W_PAWN, white ? move.to - 12 : move.to + 12);
    }
    return change;
}

inline void add_move_to_line_sums(PieceSums& sums, const Move& move, int piece) {
    sums.material += toggle_move(sums, move, piece);
}

inline void take_move_from_line_sums(PieceSums& sums, const Move& move, int piece) {
    sums.material -= toggle_move(sums, move, piece);
}

inline SquareSet squares_of_side(const PieceSums& sums, int side) {
    const int pawn = side == WHITE ? W_PAWN : B_PAWN; // a side's codes go up in steps of 2
    SquareSet squares = 0;
    for (int code = pawn; code <= B_BISHOP; code += 2)
        squares |= sums.kinds[code];
    return squares;
}

} // namespace tarvik
