// Each piece kind's moves checked the way the generator makes them, without listing the rest.
#include "board/pseudo_legal.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/position.h"

namespace tarvik {

namespace {

bool is_own(const Position& pos, int code) {
    return is_piece(code) && (code & 1) == pos.side_to_move;
}

bool is_enemy(const Position& pos, int code) {
    return is_piece(code) && (code & 1) != pos.side_to_move;
}

bool is_step(const int (&steps)[8], int difference) {
    for (int step : steps)
        if (step == difference)
            return true;
    return false;
}

bool is_promotion_piece(const Position& pos, int code) {
    const int side = pos.side_to_move;
    return code == piece_of_side(W_QUEEN, side) || code == piece_of_side(W_ROOK, side) ||
           code == piece_of_side(W_KNIGHT, side) || code == piece_of_side(W_BISHOP, side);
}

// A pawn steps onto an empty square (two from its home rank), takes an enemy piece or the
// enemy's ghost diagonally, and names its new piece exactly when it reaches the last rank.
bool pawn_move(const Position& pos, Move& move, int target) {
    const bool white = pos.side_to_move == WHITE;
    const int forward = white ? 12 : -12;
    const int from_rank = rank_of(move.from);
    const bool at_home = from_rank == (white ? 1 : 6);
    const bool promoting = from_rank == (white ? 6 : 1);
    const int difference = move.to - move.from;
    const Piece enemy_ghost = white ? B_GHOST : W_GHOST;
    if (promoting ? !is_promotion_piece(pos, move.promotion) : move.promotion != 0)
        return false;
    if (difference == forward)
        return target == EMPTY;
    if (difference == 2 * forward)
        return at_home && target == EMPTY && pos.board[move.from + forward] == EMPTY;
    if (difference != forward + 1 && difference != forward - 1)
        return false;
    if (target == enemy_ghost) {
        move.en_passant = 1;
        return true;
    }
    return is_enemy(pos, target);
}

// Castling: the king untouched, the rest as the generator tests it. In Chess960 the move names
// the rook's square, otherwise the king's target.
bool castling_move(const Position& pos, Move& move) {
    const int first = pos.side_to_move == WHITE ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
    for (int kind = first; kind <= first + 1; ++kind) {
        const Castling& c = pos.castlings[kind];
        if (c.king_from != move.from || (chess960 ? c.rook_from : c.king_to) != move.to)
            continue;
        if (pos.touch_count[c.king_from] != 0 || !castling_is_open(pos, c))
            return false;
        move.castle = static_cast<std::uint8_t>(kind + (chess960 ? CASTLE_ON_ROOK : 0));
        move.captured = EMPTY;
        return true;
    }
    return false;
}

// A slider moves along one of its lines over empty squares and ghosts.
bool slider_move(const Position& pos, const Move& move, bool straight, bool diagonal) {
    const int step = LINE_DIRECTIONS.of[BOARD_CELLS + move.to - move.from];
    if (step == 0)
        return false;
    const bool is_straight = step == 1 || step == -1 || step == 12 || step == -12;
    if (!(is_straight ? straight : diagonal))
        return false;
    for (Square sq = move.from + step; sq != move.to; sq += step)
        if (!ray_passes(&pos.board[sq]))
            return false;
    return true;
}

bool piece_move(const Position& pos, Move& move, int piece, int target) {
    const int difference = move.to - move.from;
    switch (piece) {
    case W_PAWN:
    case B_PAWN:
        return pawn_move(pos, move, target);
    case W_KNIGHT:
    case B_KNIGHT:
        return move.promotion == 0 && is_step(KNIGHT_STEPS, difference);
    case W_KING:
    case B_KING:
        return move.promotion == 0 && (is_step(KING_STEPS, difference) || castling_move(pos, move));
    case W_ROOK:
    case B_ROOK:
        return move.promotion == 0 && slider_move(pos, move, true, false);
    case W_BISHOP:
    case B_BISHOP:
        return move.promotion == 0 && slider_move(pos, move, false, true);
    default: // queens
        return move.promotion == 0 && slider_move(pos, move, true, true);
    }
}

} // namespace

bool complete_pseudo_legal(const Position& pos, Move& move) {
    if (move.from >= BOARD_CELLS || move.to >= BOARD_CELLS)
        return false;
    const int piece = pos.board[move.from];
    const int target = pos.board[move.to];
    if (!is_own(pos, piece) || target == OFF_BOARD)
        return false;
    // A Chess960 castling is the one move onto an own piece.
    if (is_own(pos, target)) {
        Move full{move.from, move.to, EMPTY, 0, move.promotion, NO_CASTLE, 0};
        if (!chess960 || move.promotion != 0 || piece != piece_of_side(W_KING, pos.side_to_move) ||
            !castling_move(pos, full))
            return false;
        move = full;
        return true;
    }
    Move full{move.from, move.to, static_cast<Piece>(target), 0, move.promotion, NO_CASTLE, 0};
    if (!piece_move(pos, full, piece, target))
        return false;
    move = full;
    return true;
}

} // namespace tarvik
