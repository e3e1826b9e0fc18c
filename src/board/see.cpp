// The exchange is played out on square sets: each step finds every piece bearing on the square
// through the pieces still on the board, so that a slider behind a capturer joins in.
#include "board/see.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/position.h"

namespace tarvik {

namespace {

constexpr int MAX_EXCHANGE = 32;
// A side's piece codes from the least valuable up: pawn, knight, bishop, rook, queen, king.
constexpr int WHITE_ORDER[6] = {W_PAWN, W_KNIGHT, W_BISHOP, W_ROOK, W_QUEEN, W_KING};

// The slider of `sliders` first on the ray from `to` along STEP, if any; a ray that holds none
// of them needs no look for its first piece.
template <int STEP> SquareSet ray_attacker(Square to, SquareSet occupied, SquareSet sliders) {
    if ((SQUARE_SETS.ray[ray_row(STEP)][to] & sliders) == 0)
        return 0;
    return SQUARE_SETS.bit[first_occupied<STEP>(to, occupied)] & sliders;
}

SquareSet slider_attackers(Square to, SquareSet occupied, SquareSet straight, SquareSet diagonal) {
    straight &= occupied;
    diagonal &= occupied;
    return ray_attacker<12>(to, occupied, straight) | ray_attacker<-12>(to, occupied, straight) |
           ray_attacker<1>(to, occupied, straight) | ray_attacker<-1>(to, occupied, straight) |
           ray_attacker<13>(to, occupied, diagonal) | ray_attacker<-13>(to, occupied, diagonal) |
           ray_attacker<11>(to, occupied, diagonal) | ray_attacker<-11>(to, occupied, diagonal);
}

// Every piece of either side in `occupied` that attacks `to`.
SquareSet attackers(Square to, SquareSet occupied, const SquareSet* kinds, SquareSet straight,
                    SquareSet diagonal) {
    const SquareSet near = (SQUARE_SETS.knight[to] & (kinds[W_KNIGHT] | kinds[B_KNIGHT])) |
                           (SQUARE_SETS.king[to] & (kinds[W_KING] | kinds[B_KING])) |
                           (SQUARE_SETS.pawn_captures[BLACK][to] & kinds[W_PAWN]) |
                           (SQUARE_SETS.pawn_captures[WHITE][to] & kinds[B_PAWN]);
    return (near | slider_attackers(to, occupied, straight, diagonal)) & occupied;
}

// The ray row of each line step, by step + STEP_OFFSET; rows below 4 run along ranks and files.
constexpr int STEP_OFFSET = 13;
struct StepRows {
    signed char of[2 * STEP_OFFSET + 1];
};
constexpr StepRows make_step_rows() {
    StepRows rows{};
    for (int row = 0; row < 8; ++row)
        rows.of[RAY_STEPS[row] + STEP_OFFSET] = static_cast<signed char>(row);
    return rows;
}
constexpr StepRows STEP_ROWS = make_step_rows();
constexpr int STRAIGHT_ROWS = 4;

// A piece that attacked `to` from `gone` has left `occupied`: the slider it hid on the same
// line, if any, now attacks. Only the line through `gone` changes, as `gone` was the first
// piece on it.
SquareSet revealed_attacker(Square to, Square gone, SquareSet occupied, SquareSet straight,
                            SquareSet diagonal) {
    const int step = LINE_DIRECTIONS.of[BOARD_CELLS + gone - to];
    if (step == 0)
        return 0;
    const int row = STEP_ROWS.of[step + STEP_OFFSET];
    const SquareSet on_ray = SQUARE_SETS.ray[row][to] & occupied;
    const Square next = step > 0 ? SQUARE_SETS.square[std::countr_zero(on_ray)]
                                 : SQUARE_SETS.square_from_top[std::countl_zero(on_ray)];
    return SQUARE_SETS.bit[next] & (row < STRAIGHT_ROWS ? straight : diagonal);
}

// The least valuable piece of `side` among `candidates`: its code, and its square in `from`.
int least_valuable(SquareSet candidates, int side, const SquareSet* kinds, SquareSet& from) {
    if (candidates == 0)
        return 0;
    for (int white_code : WHITE_ORDER) {
        const int code = side == WHITE ? white_code : white_code + 1;
        const SquareSet found = candidates & kinds[code];
        if (found != 0) {
            from = found & (~found + 1);
            return code;
        }
    }
    return 0;
}

} // namespace

int see(const Position& pos, const Move& move, const SquareSet* kinds) {
    // A Chess960 castling names the square of its own rook: nothing is exchanged there.
    if ((move.castle & CASTLE_ON_ROOK) != 0)
        return 0;
    const int mover = pos.board[move.from];
    const int side = mover & 1 ? WHITE : BLACK; // white codes are odd
    SquareSet sides[2] = {0, 0};
    for (int code = W_PAWN; code <= B_BISHOP; code += 2) {
        sides[WHITE] |= kinds[code];
        sides[BLACK] |= kinds[code + 1];
    }
    SquareSet occupied = sides[WHITE] | sides[BLACK];
    const SquareSet straight = kinds[W_ROOK] | kinds[B_ROOK] | kinds[W_QUEEN] | kinds[B_QUEEN];
    const SquareSet diagonal = kinds[W_BISHOP] | kinds[B_BISHOP] | kinds[W_QUEEN] | kinds[B_QUEEN];

    int gain[MAX_EXCHANGE];
    gain[0] = SEE_VALUE[static_cast<unsigned char>(move.captured)];
    int on_square = SEE_VALUE[mover];
    if (move.en_passant) {
        gain[0] = SEE_PAWN;
        occupied ^= SQUARE_SETS.bit[side == WHITE ? move.to - 12 : move.to + 12];
    }
    if (move.promotion != 0) {
        gain[0] += SEE_VALUE[move.promotion] - SEE_PAWN;
        on_square = SEE_VALUE[move.promotion];
    }
    occupied ^= SQUARE_SETS.bit[move.from];
    // The attackers once, then each capture takes its piece away and may reveal one behind it.
    SquareSet attack = attackers(move.to, occupied, kinds, straight, diagonal);

    int depth = 0;
    int turn = side ^ 1;
    while (depth + 1 < MAX_EXCHANGE) {
        SquareSet from = 0;
        const int code = least_valuable(attack & sides[turn], turn, kinds, from);
        if (code == 0)
            break;
        ++depth;
        gain[depth] = on_square - gain[depth - 1];
        // Taking loses and so does standing still: the sign of the answer is settled, and the
        // capture is left out.
        if (std::max(-gain[depth - 1], gain[depth]) < 0) {
            --depth;
            break;
        }
        occupied ^= from;
        attack ^= from;
        attack |= revealed_attacker(move.to, SQUARE_SETS.square[std::countr_zero(from)], occupied,
                                    straight, diagonal);
        on_square = SEE_VALUE[code];
        turn ^= 1;
    }
    for (; depth > 0; --depth)
        gain[depth - 1] = -std::max(-gain[depth - 1], gain[depth]);
    return gain[0];
}

} // namespace tarvik
