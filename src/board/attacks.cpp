// Legality of castling: the king may not start on, cross or land on an attacked square; and
// the squares that can answer a check.
#include "board/attacks.h"

namespace tarvik {

int castling_is_legal(const Position& pos, const Move& move) {
    const Castling& c = CASTLINGS[move.castle];
    const Square crossed = (c.king_from + c.king_to) / 2;
    if (c.king == W_KING)
        return !(attacked_by<true>(pos, c.king_from) || attacked_by<true>(pos, crossed) ||
                 attacked_by<true>(pos, c.king_to));
    return !(attacked_by<false>(pos, c.king_from) || attacked_by<false>(pos, crossed) ||
             attacked_by<false>(pos, c.king_to));
}

namespace {

// The ray from `king` along `step` to its first piece: its squares when that piece is a slider
// of the checking side that moves along the ray (`slider` bits), else none.
SquareSet checking_ray(const Position& pos, Square king, int step, unsigned slider) {
    SquareSet squares = 0;
    const Piece* at = pos.board + king;
    do {
        at += step;
        squares |= SQUARE_SETS.bit[at - pos.board];
    } while (ray_passes(at));
    return (attack_cell(at) & slider) != 0 ? squares : 0;
}

} // namespace

SquareSet check_answer_squares(const Position& pos) {
    const bool white = pos.side_to_move == WHITE;
    const Square king = white ? pos.white_king_square : pos.black_king_square;
    const int shift = white ? ATTACK_BLACK_SHIFT : 0; // the other side's bits
    SquareSet answers = 0;
    int checkers = 0;
    const auto add = [&](SquareSet squares) {
        if (squares != 0) {
            answers |= squares;
            ++checkers;
        }
    };
    for (int step : KNIGHT_STEPS)
        if (attack_cell(pos.board + king + step) & (ATTACK_WHITE_KNIGHT << shift))
            add(SQUARE_SETS.bit[king + step]);
    // A black pawn takes downwards, onto a white king from the cells above it, and the reverse.
    const int pawn_steps[2] = {white ? 11 : -11, white ? 13 : -13};
    for (int step : pawn_steps)
        if (attack_cell(pos.board + king + step) & (ATTACK_WHITE_PAWN << shift))
            add(SQUARE_SETS.bit[king + step]);
    for (int row = 0; row < 8; ++row)
        add(checking_ray(pos, king, RAY_STEPS[row],
                         (row < 4 ? ATTACK_WHITE_STRAIGHT : ATTACK_WHITE_DIAGONAL) << shift));
    return checkers == 1 ? answers : 0;
}

} // namespace tarvik
