// Incremental make and unmake: only the squares a move involves change, the piece list keeps its
// order through square_slot, and the per-ply saves hold what cannot be recomputed. The common
// moves are made inline (make_unmake.h); castling and en passant are made here.
#include "board/make_unmake.h"

namespace tarvik {

namespace {

inline void move_slot(Position& pos, Square from, Square to) {
    int slot = pos.square_slot[from];
    pos.square_slot[to] = static_cast<std::uint8_t>(slot);
    pos.piece_squares[slot] = static_cast<std::uint8_t>(to);
    pos.square_slot[from] = 0;
}

// The king and the rook leave their squares before either lands: in Chess960 a target may be the
// other piece's square, or the piece's own.
void place_castling(Position& pos, Square king_from, Square rook_from, Square king_to,
                    Square rook_to) {
    const Piece king = pos.board[king_from], rook = pos.board[rook_from];
    const int king_slot = pos.square_slot[king_from], rook_slot = pos.square_slot[rook_from];
    pos.board[king_from] = pos.board[rook_from] = EMPTY;
    pos.square_slot[king_from] = pos.square_slot[rook_from] = 0;
    pos.board[king_to] = king;
    pos.board[rook_to] = rook;
    pos.square_slot[king_to] = static_cast<std::uint8_t>(king_slot);
    pos.square_slot[rook_to] = static_cast<std::uint8_t>(rook_slot);
    pos.piece_squares[king_slot] = static_cast<std::uint8_t>(king_to);
    pos.piece_squares[rook_slot] = static_cast<std::uint8_t>(rook_to);
    (king == W_KING ? pos.white_king_square : pos.black_king_square) = king_to;
}

void make_castling(Position& pos, Move& move) {
    const CastleSquares c = castle_squares(move);
    move.captured_slot = 0;
    pos.halfmove_save[pos.ply] = pos.halfmove_clock;
    ++pos.halfmove_clock;
    pos.ghost_save[pos.ply] = is_ghost(pos.board[pos.ghost_square]) ? pos.ghost_square : 0;
    clear_ghost(pos);
    place_castling(pos, c.king_from, c.rook_from, c.king_to, c.rook_to);
    ++pos.touch_count[c.king_from];
    ++pos.touch_count[c.king_to];
    ++pos.touch_count[c.rook_from];
    ++pos.touch_count[c.rook_to];
    (c.king == W_KING ? pos.white_castled : pos.black_castled) = 1;
    pos.side_to_move ^= 1;
}

void unmake_castling(Position& pos, const Move& move) {
    const CastleSquares c = castle_squares(move);
    pos.halfmove_clock = pos.halfmove_save[pos.ply];
    place_castling(pos, c.king_to, c.rook_to, c.king_from, c.rook_from);
    --pos.touch_count[c.king_from];
    --pos.touch_count[c.king_to];
    --pos.touch_count[c.rook_from];
    --pos.touch_count[c.rook_to];
    (c.king == W_KING ? pos.white_castled : pos.black_castled) = 0;
    restore_ghost(pos);
    pos.side_to_move ^= 1;
}

} // namespace

// Castling, or en passant: the pawn takes the pawn beside it by stepping onto the ghost.
void make_special_move(Position& pos, Move& move) {
    if (move.castle != NO_CASTLE) {
        make_castling(pos, move);
        return;
    }
    const Square from = move.from, to = move.to;
    const Piece pawn = pos.board[from];
    const Square victim = pawn == W_PAWN ? to - 12 : to + 12;
    move_slot(pos, from, to);
    pos.halfmove_save[pos.ply] = pos.halfmove_clock;
    pos.halfmove_clock = 0;
    pos.ghost_save[pos.ply] = is_ghost(pos.board[pos.ghost_square]) ? pos.ghost_square : 0;
    clear_ghost(pos);
    pos.board[to] = pawn;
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
}

void unmake_special_move(Position& pos, const Move& move) {
    if (move.castle != NO_CASTLE) {
        unmake_castling(pos, move);
        return;
    }
    const Square from = move.from, to = move.to;
    const Piece pawn = pos.board[to];
    const Square victim = pawn == W_PAWN ? to - 12 : to + 12;
    move_slot(pos, to, from);
    pos.halfmove_clock = pos.halfmove_save[pos.ply];
    pos.board[from] = pawn;
    pos.board[to] = EMPTY;
    pos.board[victim] = pawn == W_PAWN ? B_PAWN : W_PAWN;
    --pos.touch_count[from];
    --pos.touch_count[to];
    --pos.touch_count[victim];
    pos.square_slot[victim] = move.captured_slot;
    pos.piece_squares[move.captured_slot] = static_cast<std::uint8_t>(victim);
    restore_ghost(pos);
    pos.side_to_move ^= 1;
}

} // namespace tarvik
