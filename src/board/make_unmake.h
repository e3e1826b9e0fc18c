// Trying moves: make a generated move on a position and take it back.
#pragma once

#include "board/position.h"

namespace tarvik {

// Plays a move generated for `pos`; fills its captured_slot, saves the halfmove
// clock and the cleared ghost at halfmove_save[ply] / ghost_save[ply], flips side_to_move.
inline void make_move(Position& pos, Move& move);
// Takes back the move most recently made, at the same ply; the position, ghosts included, is
// exactly as before make_move.
inline void unmake_move(Position& pos, const Move& move);

// make_move and unmake_move for castling and en passant, which move or remove a second piece.
void make_special_move(Position& pos, Move& move);
void unmake_special_move(Position& pos, const Move& move);

// --- The common moves, inline: the search and perft spend much of their time here. ---

// Takes away the ghost the move being taken back placed and puts back the one it cleared.
inline void restore_ghost(Position& pos) {
    if (is_ghost(pos.board[pos.ghost_square]))
        pos.board[pos.ghost_square] = EMPTY;
    pos.ghost_square = pos.ghost_save[pos.ply];
    if (pos.ghost_square != 0)
        pos.board[pos.ghost_square] =
            pos.ghost_square < make_square(0, 4) ? W_GHOST : B_GHOST; // rank 3 or 6
}

inline void make_move(Position& pos, Move& move) {
    if ((move.castle | move.en_passant) != 0) {
        make_special_move(pos, move);
        return;
    }
    const Square from = move.from, to = move.to;
    const int piece = pos.board[from];
    const int promotion = move.promotion;

    // The piece list: the mover's entry goes along, a captured piece's entry holds square 0
    // (entry 0, written when nothing is captured, always holds square 0).
    const int captured_slot = pos.square_slot[to];
    const int slot = pos.square_slot[from];
    pos.piece_squares[captured_slot] = 0;
    pos.square_slot[to] = static_cast<std::uint8_t>(slot);
    pos.piece_squares[slot] = static_cast<std::uint8_t>(to);
    pos.square_slot[from] = 0;

    pos.halfmove_save[pos.ply] = pos.halfmove_clock;
    const bool pawn = piece == W_PAWN || piece == B_PAWN;
    pos.halfmove_clock = pawn || captured_slot != 0 ? 0 : pos.halfmove_clock + 1;

    // The ghost of the previous move goes before anything lands on its square.
    const Square old_ghost = is_ghost(pos.board[pos.ghost_square]) ? pos.ghost_square : 0;
    pos.ghost_save[pos.ply] = old_ghost;
    if (old_ghost != 0)
        pos.board[old_ghost] = EMPTY;
    pos.ghost_square = 0;
    if (piece == W_PAWN && to == from + 24) {
        pos.ghost_square = from + 12;
        pos.board[pos.ghost_square] = W_GHOST;
    } else if (piece == B_PAWN && to == from - 24) {
        pos.ghost_square = from - 12;
        pos.board[pos.ghost_square] = B_GHOST;
    }

    int placed = piece;
    if (promotion != 0)
        placed = promotion;
    else if (piece == W_KING)
        pos.white_king_square = to;
    else if (piece == B_KING)
        pos.black_king_square = to;
    pos.board[to] = static_cast<Piece>(placed);
    pos.board[from] = EMPTY;
    ++pos.touch_count[to];
    ++pos.touch_count[from];
    pos.side_to_move ^= 1;
    move.captured_slot = static_cast<std::uint8_t>(captured_slot);
}

inline void unmake_move(Position& pos, const Move& move) {
    if ((move.castle | move.en_passant) != 0) {
        unmake_special_move(pos, move);
        return;
    }
    const Square from = move.from, to = move.to;
    const int captured_slot = move.captured_slot;

    const int slot = pos.square_slot[to];
    pos.piece_squares[captured_slot] = static_cast<std::uint8_t>(captured_slot != 0 ? to : 0);
    pos.square_slot[from] = static_cast<std::uint8_t>(slot);
    pos.piece_squares[slot] = static_cast<std::uint8_t>(from);
    pos.square_slot[to] = static_cast<std::uint8_t>(captured_slot);

    pos.halfmove_clock = pos.halfmove_save[pos.ply];

    int piece = pos.board[to];
    if (move.promotion != 0)
        piece = (move.promotion & 1) ? W_PAWN : B_PAWN;
    else if (piece == W_KING)
        pos.white_king_square = from;
    else if (piece == B_KING)
        pos.black_king_square = from;
    pos.board[from] = static_cast<Piece>(piece);
    pos.board[to] = move.captured;
    --pos.touch_count[from];
    --pos.touch_count[to];

    restore_ghost(pos);
    pos.side_to_move ^= 1;
}

} // namespace tarvik
