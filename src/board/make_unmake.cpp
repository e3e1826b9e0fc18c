// Incremental make and unmake: only the squares a move involves change, the piece list keeps its
// order through square_slot, and the per-ply saves hold what cannot be recomputed. The common
// moves are made inline (make_unmake.h); these handle every kind of move.
#include "board/make_unmake.h"

namespace tarvik {

Square ghost_save[MAX_PLY];

namespace {

inline void move_slot(Square from, Square to) {
    int slot = square_slot[from];
    square_slot[to] = static_cast<std::uint8_t>(slot);
    piece_squares[slot] = static_cast<std::uint8_t>(to);
    square_slot[from] = 0;
}

} // namespace

void make_special_move(Move& move) {
    const Square from = move.from, to = move.to;
    const Piece piece = board[from];

    move.captured_slot = square_slot[to];
    move_slot(from, to);
    if (move.captured_slot != 0)
        piece_squares[move.captured_slot] = 0;

    halfmove_save[ply] = halfmove_clock;
    if (piece == W_PAWN || piece == B_PAWN || move.captured_slot != 0)
        halfmove_clock = 0;
    else
        ++halfmove_clock;

    ghost_save[ply] = is_ghost(board[ghost_square]) ? ghost_square : 0;
    clear_ghost();
    if (piece == W_PAWN && to == from + 24) {
        board[from + 12] = W_GHOST;
        ghost_square = from + 12;
    } else if (piece == B_PAWN && to == from - 24) {
        board[from - 12] = B_GHOST;
        ghost_square = from - 12;
    }

    if (move.castle != NO_CASTLE) {
        const Castling& r = CASTLINGS[move.castle];
        board[r.rook_from] = EMPTY;
        board[r.rook_to] = r.rook;
        ++touch_count[r.rook_from];
        ++touch_count[r.rook_to];
        if (r.rook == W_ROOK)
            white_castled = 1;
        else
            black_castled = 1;
        move_slot(r.rook_from, r.rook_to);
    } else if (move.en_passant) {
        const Square victim = piece == W_PAWN ? to - 12 : to + 12;
        board[to] = piece;
        board[from] = EMPTY;
        board[victim] = EMPTY;
        ++touch_count[to];
        ++touch_count[from];
        ++touch_count[victim];
        const int slot = square_slot[victim];
        move.captured_slot = static_cast<std::uint8_t>(slot);
        square_slot[victim] = 0;
        piece_squares[slot] = 0;
        side_to_move ^= 1;
        return;
    }

    Piece placed = piece;
    if (move.promotion != 0)
        placed = static_cast<Piece>(move.promotion);
    else if (piece == W_KING)
        white_king_square = to;
    else if (piece == B_KING)
        black_king_square = to;
    board[to] = placed;
    board[from] = EMPTY;
    ++touch_count[to];
    ++touch_count[from];
    side_to_move ^= 1;
}

void unmake_special_move(const Move& move) {
    const Square from = move.from, to = move.to;

    move_slot(to, from);
    square_slot[to] = move.captured_slot;
    if (move.captured_slot != 0)
        piece_squares[move.captured_slot] = static_cast<std::uint8_t>(to);

    halfmove_clock = halfmove_save[ply];

    if (move.castle != NO_CASTLE) {
        const Castling& r = CASTLINGS[move.castle];
        board[r.rook_to] = EMPTY;
        board[r.rook_from] = r.rook;
        --touch_count[r.rook_from];
        --touch_count[r.rook_to];
        if (r.rook == W_ROOK)
            white_castled = 0;
        else
            black_castled = 0;
        move_slot(r.rook_to, r.rook_from);
    }

    if (move.en_passant) {
        const Piece pawn = board[to];
        const Square victim = pawn == W_PAWN ? to - 12 : to + 12;
        board[from] = pawn;
        board[to] = EMPTY;
        board[victim] = pawn == W_PAWN ? B_PAWN : W_PAWN;
        --touch_count[from];
        --touch_count[to];
        --touch_count[victim];
        square_slot[victim] = move.captured_slot;
        piece_squares[move.captured_slot] = static_cast<std::uint8_t>(victim);
        square_slot[to] = 0;
    } else {
        Piece piece = board[to];
        if (move.promotion != 0) {
            piece = (move.promotion & 1) ? W_PAWN : B_PAWN;
        } else if (piece == W_KING) {
            white_king_square = from;
        } else if (piece == B_KING) {
            black_king_square = from;
        }
        board[from] = piece;
        board[to] = move.captured;
        --touch_count[from];
        --touch_count[to];
    }

    restore_ghost();
    side_to_move ^= 1;
}

} // namespace tarvik
