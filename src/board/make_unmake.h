// Trying moves: make a generated move on the global position and take it back.
#pragma once

#include "board/position.h"

namespace tarvik {

extern Square ghost_save[MAX_PLY]; // ghost square cleared by the move made at each ply, or 0

// Plays a move generated for the current position; fills its captured_slot, saves the halfmove
// clock and the cleared ghost at halfmove_save[ply] / ghost_save[ply], flips side_to_move.
inline void make_move(Move& move);
// Takes back the move most recently made, at the same ply; the position, ghosts included, is
// exactly as before make_move.
inline void unmake_move(const Move& move);

// make_move and unmake_move for castling and en passant, which move or remove a second piece.
void make_special_move(Move& move);
void unmake_special_move(const Move& move);

// --- The common moves, inline: the search and perft spend much of their time here. ---

// Takes away the ghost the move being taken back placed and puts back the one it cleared.
inline void restore_ghost() {
    if (is_ghost(board[ghost_square]))
        board[ghost_square] = EMPTY;
    ghost_square = ghost_save[ply];
    if (ghost_square != 0)
        board[ghost_square] = ghost_square < make_square(0, 4) ? W_GHOST : B_GHOST; // rank 3 or 6
}

inline void make_move(Move& move) {
    if ((move.castle | move.en_passant) != 0) {
        make_special_move(move);
        return;
    }
    const Square from = move.from, to = move.to;
    const int piece = board[from];
    const int promotion = move.promotion;

    // The piece list: the mover's entry goes along, a captured piece's entry holds square 0
    // (entry 0, written when nothing is captured, always holds square 0).
    const int captured_slot = square_slot[to];
    const int slot = square_slot[from];
    piece_squares[captured_slot] = 0;
    square_slot[to] = static_cast<std::uint8_t>(slot);
    piece_squares[slot] = static_cast<std::uint8_t>(to);
    square_slot[from] = 0;

    halfmove_save[ply] = halfmove_clock;
    const bool pawn = piece == W_PAWN || piece == B_PAWN;
    halfmove_clock = pawn || captured_slot != 0 ? 0 : halfmove_clock + 1;

    // The ghost of the previous move goes before anything lands on its square.
    const Square old_ghost = is_ghost(board[ghost_square]) ? ghost_square : 0;
    ghost_save[ply] = old_ghost;
    if (old_ghost != 0)
        board[old_ghost] = EMPTY;
    ghost_square = 0;
    if (piece == W_PAWN && to == from + 24) {
        ghost_square = from + 12;
        board[ghost_square] = W_GHOST;
    } else if (piece == B_PAWN && to == from - 24) {
        ghost_square = from - 12;
        board[ghost_square] = B_GHOST;
    }

    int placed = piece;
    if (promotion != 0)
        placed = promotion;
    else if (piece == W_KING)
        white_king_square = to;
    else if (piece == B_KING)
        black_king_square = to;
    board[to] = static_cast<Piece>(placed);
    board[from] = EMPTY;
    ++touch_count[to];
    ++touch_count[from];
    side_to_move ^= 1;
    move.captured_slot = static_cast<std::uint8_t>(captured_slot);
}

inline void unmake_move(const Move& move) {
    if ((move.castle | move.en_passant) != 0) {
        unmake_special_move(move);
        return;
    }
    const Square from = move.from, to = move.to;
    const int captured_slot = move.captured_slot;

    const int slot = square_slot[to];
    piece_squares[captured_slot] = static_cast<std::uint8_t>(captured_slot != 0 ? to : 0);
    square_slot[from] = static_cast<std::uint8_t>(slot);
    piece_squares[slot] = static_cast<std::uint8_t>(from);
    square_slot[to] = static_cast<std::uint8_t>(captured_slot);

    halfmove_clock = halfmove_save[ply];

    int piece = board[to];
    if (move.promotion != 0)
        piece = (move.promotion & 1) ? W_PAWN : B_PAWN;
    else if (piece == W_KING)
        white_king_square = from;
    else if (piece == B_KING)
        black_king_square = from;
    board[from] = static_cast<Piece>(piece);
    board[to] = move.captured;
    --touch_count[from];
    --touch_count[to];

    restore_ghost();
    side_to_move ^= 1;
}

} // namespace tarvik
