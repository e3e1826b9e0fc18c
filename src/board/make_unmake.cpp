// Incremental make and unmake: only the squares a move involves change, the piece list keeps its
// order through square_slot, and the per-ply saves hold what cannot be recomputed. The common
// moves are made inline (make_unmake.h); these handle every kind of move.
#include "board/make_unmake.h"

namespace tarvik {

namespace {

inline void move_slot(Position& pos, Square from, Square to) {
    int slot = pos.square_slot[from];
    pos.square_slot[to] = static_cast<std::uint8_t>(slot);
    pos.piece_squares[slot] = static_cast<std::uint8_t>(to);
    pos.square_slot[from] = 0;
}

} // namespace

void make_special_move(Position& pos, Move& move) {
    const Square from = move.from, to = move.to;
    const Piece piece = pos.board[from];

    move.captured_slot = pos.square_slot[to];
    move_slot(pos, from, to);
    if (move.captured_slot != 0)
        pos.piece_squares[move.captured_slot] = 0;

    pos.halfmove_save[pos.ply] = pos.halfmove_clock;
    if (piece == W_PAWN || piece == B_PAWN || move.captured_slot != 0)
        pos.halfmove_clock = 0;
    else
        ++pos.halfmove_clock;

    pos.ghost_save[pos.ply] = is_ghost(pos.board[pos.ghost_square]) ? pos.ghost_square : 0;
    clear_ghost(pos);
    if (piece == W_PAWN && to == from + 24) {
        pos.board[from + 12] = W_GHOST;
        pos.ghost_square = from + 12;
    } else if (piece == B_PAWN && to == from - 24) {
        pos.board[from - 12] = B_GHOST;
        pos.ghost_square = from - 12;
    }

    if (move.castle != NO_CASTLE) {
        const Castling& r = CASTLINGS[move.castle];
        pos.board[r.rook_from] = EMPTY;
        pos.board[r.rook_to] = r.rook;
        ++pos.touch_count[r.rook_from];
        ++pos.touch_count[r.rook_to];
        if (r.rook == W_ROOK)
            pos.white_castled = 1;
        else
            pos.black_castled = 1;
        move_slot(pos, r.rook_from, r.rook_to);
    } else if (move.en_passant) {
        const Square victim = piece == W_PAWN ? to - 12 : to + 12;
        pos.board[to] = piece;
        pos.board[from] = EMPTY;
        pos.board[victim] = EMPTY;
        ++pos.touch_count[to];
        ++pos.touch_count[from];
        ++pos.touch_count[victim];
        const int slot = pos.square_slot[victim];
        move.captured_slot = static_cast<std::uint8_t>(slot);
        pos.square_slot[victim] = 0;
        pos.piece_squares[slot] = 0;
        pos.side_to_move ^= 1;
        return;
    }

    Piece placed = piece;
    if (move.promotion != 0)
        placed = static_cast<Piece>(move.promotion);
    else if (piece == W_KING)
        pos.white_king_square = to;
    else if (piece == B_KING)
        pos.black_king_square = to;
    pos.board[to] = placed;
    pos.board[from] = EMPTY;
    ++pos.touch_count[to];
    ++pos.touch_count[from];
    pos.side_to_move ^= 1;
}

void unmake_special_move(Position& pos, const Move& move) {
    const Square from = move.from, to = move.to;

    move_slot(pos, to, from);
    pos.square_slot[to] = move.captured_slot;
    if (move.captured_slot != 0)
        pos.piece_squares[move.captured_slot] = static_cast<std::uint8_t>(to);

    pos.halfmove_clock = pos.halfmove_save[pos.ply];

    if (move.castle != NO_CASTLE) {
        const Castling& r = CASTLINGS[move.castle];
        pos.board[r.rook_to] = EMPTY;
        pos.board[r.rook_from] = r.rook;
        --pos.touch_count[r.rook_from];
        --pos.touch_count[r.rook_to];
        if (r.rook == W_ROOK)
            pos.white_castled = 0;
        else
            pos.black_castled = 0;
        move_slot(pos, r.rook_to, r.rook_from);
    }

    if (move.en_passant) {
        const Piece pawn = pos.board[to];
        const Square victim = pawn == W_PAWN ? to - 12 : to + 12;
        pos.board[from] = pawn;
        pos.board[to] = EMPTY;
        pos.board[victim] = pawn == W_PAWN ? B_PAWN : W_PAWN;
        --pos.touch_count[from];
        --pos.touch_count[to];
        --pos.touch_count[victim];
        pos.square_slot[victim] = move.captured_slot;
        pos.piece_squares[move.captured_slot] = static_cast<std::uint8_t>(victim);
        pos.square_slot[to] = 0;
    } else {
        Piece piece = pos.board[to];
        if (move.promotion != 0) {
            piece = (move.promotion & 1) ? W_PAWN : B_PAWN;
        } else if (piece == W_KING) {
            pos.white_king_square = from;
        } else if (piece == B_KING) {
            pos.black_king_square = from;
        }
        pos.board[from] = piece;
        pos.board[to] = move.captured;
        --pos.touch_count[from];
        --pos.touch_count[to];
    }

    restore_ghost(pos);
    pos.side_to_move ^= 1;
}

} // namespace tarvik
