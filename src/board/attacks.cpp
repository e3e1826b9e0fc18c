// Attack detection by walking the eight rays and the eight knight jumps from the target square.
#include "board/attacks.h"

#include "board/position.h"

namespace tarvik {

namespace {

constexpr unsigned bit(int code) { return 1u << code; }

// Cells a ray passes through: empty squares and ghosts.
constexpr unsigned PASS_THROUGH = bit(EMPTY) | bit(W_GHOST) | bit(B_GHOST);

// Looks along one ray: true when the first cell holds a piece of `near` (contact attackers and
// sliders) or the first piece beyond empty cells is one of `sliders`.
template <int STEP> inline bool ray_attacks(const Piece* from, unsigned near, unsigned sliders) {
    const Piece* cell = from + STEP;
    unsigned code = static_cast<unsigned>(*cell);
    if ((near >> code) & 1)
        return true;
    while ((PASS_THROUGH >> code) & 1) {
        cell += STEP;
        code = static_cast<unsigned>(*cell);
    }
    return (sliders >> code) & 1;
}

// The knight and pawn tests come first: they are single reads, and a knight check is common.
template <bool BLACK_ATTACKS> bool attacked_by(Square sq) {
    constexpr int king = BLACK_ATTACKS ? B_KING : W_KING;
    constexpr int knight = BLACK_ATTACKS ? B_KNIGHT : W_KNIGHT;
    constexpr unsigned pawn = bit(BLACK_ATTACKS ? B_PAWN : W_PAWN);
    constexpr unsigned straight = bit(BLACK_ATTACKS ? B_ROOK : W_ROOK) |
                                  bit(BLACK_ATTACKS ? B_QUEEN : W_QUEEN);
    constexpr unsigned diagonal = bit(BLACK_ATTACKS ? B_BISHOP : W_BISHOP) |
                                  bit(BLACK_ATTACKS ? B_QUEEN : W_QUEEN);
    // A black pawn attacks from above (sq + 11, sq + 13), a white pawn from below.
    constexpr unsigned pawn_up = BLACK_ATTACKS ? pawn : 0;
    constexpr unsigned pawn_down = BLACK_ATTACKS ? 0 : pawn;

    const Piece* b = board + sq;
    if ((b[10] == knight) | (b[-10] == knight) | (b[14] == knight) | (b[-14] == knight) |
        (b[23] == knight) | (b[-23] == knight) | (b[25] == knight) | (b[-25] == knight))
        return true;
    return ray_attacks<12>(b, straight | bit(king), straight) ||
           ray_attacks<-12>(b, straight | bit(king), straight) ||
           ray_attacks<-1>(b, straight | bit(king), straight) ||
           ray_attacks<1>(b, straight | bit(king), straight) ||
           ray_attacks<13>(b, diagonal | bit(king) | pawn_up, diagonal) ||
           ray_attacks<-13>(b, diagonal | bit(king) | pawn_down, diagonal) ||
           ray_attacks<11>(b, diagonal | bit(king) | pawn_up, diagonal) ||
           ray_attacks<-11>(b, diagonal | bit(king) | pawn_down, diagonal);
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
