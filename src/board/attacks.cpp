// Attack detection by walking the eight rays and the eight knight jumps from the target square.
#include "board/attacks.h"

#include "board/position.h"

namespace tarvik {

namespace {

constexpr int ORTHOGONAL[4] = {12, -12, -1, 1};
constexpr int DIAGONAL[4] = {13, -13, 11, -11};
constexpr int KNIGHT_JUMPS[8] = {10, -10, 14, -14, 23, -23, 25, -25};

// Walks from sq along step and tells whether the first piece met is one of the two sliders.
inline bool slider_on_ray(Square sq, int step, Piece slider, Piece queen) {
    for (Square s = sq + step;; s += step) {
        Piece c = board[s];
        if (c == slider || c == queen)
            return true;
        if (c != EMPTY && !is_ghost(c))
            return false;
    }
}

template <bool BLACK_ATTACKS> bool attacked_by(Square sq) {
    constexpr Piece king = BLACK_ATTACKS ? B_KING : W_KING;
    constexpr Piece rook = BLACK_ATTACKS ? B_ROOK : W_ROOK;
    constexpr Piece queen = BLACK_ATTACKS ? B_QUEEN : W_QUEEN;
    constexpr Piece bishop = BLACK_ATTACKS ? B_BISHOP : W_BISHOP;
    constexpr Piece knight = BLACK_ATTACKS ? B_KNIGHT : W_KNIGHT;
    constexpr Piece pawn = BLACK_ATTACKS ? B_PAWN : W_PAWN;
    constexpr int pawn_side = BLACK_ATTACKS ? 1 : -1;

    for (int step : ORTHOGONAL) {
        if (board[sq + step] == king || slider_on_ray(sq, step, rook, queen))
            return true;
    }
    for (int step : DIAGONAL) {
        Piece c = board[sq + step];
        if (c == king || (c == pawn && (step == 13 * pawn_side || step == 11 * pawn_side)))
            return true;
        if (slider_on_ray(sq, step, bishop, queen))
            return true;
    }
    for (int step : KNIGHT_JUMPS) {
        if (board[sq + step] == knight)
            return true;
    }
    return false;
}

} // namespace

bool square_attacked(Square sq, int colour) {
    return (colour & 1) ? attacked_by<false>(sq) : attacked_by<true>(sq);
}

int move_is_legal(const Move& move) {
    switch (move.castle) {
    case CASTLE_WHITE_SHORT:
        return !(attacked_by<true>(30) || attacked_by<true>(31) || attacked_by<true>(32));
    case CASTLE_WHITE_LONG:
        return !(attacked_by<true>(30) || attacked_by<true>(29) || attacked_by<true>(28));
    case CASTLE_BLACK_SHORT:
        return !(attacked_by<false>(114) || attacked_by<false>(115) || attacked_by<false>(116));
    case CASTLE_BLACK_LONG:
        return !(attacked_by<false>(114) || attacked_by<false>(113) || attacked_by<false>(112));
    default:
        return side_to_move == BLACK ? !attacked_by<true>(white_king_square)
                                     : !attacked_by<false>(black_king_square);
    }
}

bool in_check() {
    return side_to_move == WHITE ? attacked_by<true>(white_king_square)
                                 : attacked_by<false>(black_king_square);
}

} // namespace tarvik
