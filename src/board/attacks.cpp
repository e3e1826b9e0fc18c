// Legality of castling: the king may not start on, cross or land on an attacked square; and
// the squares that can answer a check.
#include "board/attacks.h"

#include <initializer_list>

namespace tarvik {

namespace {

// Whether a rook or queen of the other side reached `sq` along the back rank before the castling:
// the king and the rook stood on their first squares and their targets were empty.
bool rank_attacked_before(const Position& pos, const CastleSquares& c, Square sq) {
    const Piece enemy_rook = piece_of_side(W_ROOK, c.king == W_KING ? BLACK : WHITE);
    const Piece enemy_queen = piece_of_side(W_QUEEN, c.king == W_KING ? BLACK : WHITE);
    for (int step : {-1, 1}) {
        for (Square at = sq + step; at != c.king_from && at != c.rook_from; at += step) {
            const Piece cell = at == c.king_to || at == c.rook_to ? Piece{EMPTY} : pos.board[at];
            if (cell == enemy_rook || cell == enemy_queen)
                return true;
            if (cell != EMPTY)
                break;
        }
    }
    return false;
}

} // namespace

int castling_is_legal(const Position& pos, const Move& move) {
    const CastleSquares c = castle_squares(move);
    const bool white = c.king == W_KING;
    if ((move.castle & CASTLE_ON_ROOK) == 0) {
        const Square crossed = (c.king_from + c.king_to) / 2;
        if (white)
            return !(attacked_by<true>(pos, c.king_from) || attacked_by<true>(pos, crossed) ||
                     attacked_by<true>(pos, c.king_to));
        return !(attacked_by<false>(pos, c.king_from) || attacked_by<false>(pos, crossed) ||
                 attacked_by<false>(pos, c.king_to));
    }
    // Chess960: the test runs after the move, where the king and the rook stand elsewhere than
    // when the king set out. Off the rank nothing changed; on it a square the rook now covers may
    // have been attacked before. Every other difference makes the castling illegal either way.
    const int step = c.king_to > c.king_from ? 1 : -1;
    for (Square sq = c.king_from;; sq += step) {
        if ((white ? attacked_by<true>(pos, sq) : attacked_by<false>(pos, sq)) ||
            rank_attacked_before(pos, c, sq))
            return 0;
        if (sq == c.king_to)
            return 1;
    }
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
