// Attack detection by walking the eight rays and the eight knight jumps from the target square.
#include "board/attacks.h"

#include "board/position.h"

namespace tarvik {

namespace {

// What a cell holds, for the attack test: a few bits per piece code.
enum : unsigned {
    PASS = 1u << 0,           // empty or a ghost: rays go on through it
    WHITE_STRAIGHT = 1u << 1, // white rook or queen
    WHITE_DIAGONAL = 1u << 2, // white bishop or queen
    WHITE_KING_BIT = 1u << 3,
    WHITE_KNIGHT_BIT = 1u << 4,
    WHITE_PAWN_BIT = 1u << 5,
};
constexpr int BLACK_SHIFT = 8; // Black's bits: White's, 8 higher

constexpr unsigned make_cell_bits(int code) {
    switch (code) {
    case EMPTY:
    case W_GHOST:
    case B_GHOST:
        return PASS;
    case W_PAWN:
        return WHITE_PAWN_BIT;
    case W_KNIGHT:
        return WHITE_KNIGHT_BIT;
    case W_KING:
        return WHITE_KING_BIT;
    case W_ROOK:
        return WHITE_STRAIGHT;
    case W_QUEEN:
        return WHITE_STRAIGHT | WHITE_DIAGONAL;
    case W_BISHOP:
        return WHITE_DIAGONAL;
    default:
        return is_piece(code) ? make_cell_bits(code - 1) << BLACK_SHIFT : 0;
    }
}

constexpr unsigned CELL_BITS[17] = {
    make_cell_bits(0),  make_cell_bits(1),  make_cell_bits(2),  make_cell_bits(3),
    make_cell_bits(4),  make_cell_bits(5),  make_cell_bits(6),  make_cell_bits(7),
    make_cell_bits(8),  make_cell_bits(9),  make_cell_bits(10), make_cell_bits(11),
    make_cell_bits(12), make_cell_bits(13), make_cell_bits(14), make_cell_bits(15),
    make_cell_bits(16)};

inline unsigned cell(const Piece* at) { return CELL_BITS[static_cast<unsigned char>(*at)]; }

// One ray: the bits of the first cell go to `near`, and when the ray passes through that cell,
// the bits of the first cell beyond the empty ones go to `far`.
template <int STEP> inline void ray(const Piece* from, unsigned& near, unsigned& far) {
    const Piece* at = from + STEP;
    const unsigned first = cell(at);
    near |= first;
    if (first & PASS) {
        do
            at += STEP;
        while (cell(at) & PASS);
        far |= cell(at);
    }
}

// Every ray and knight jump is looked at and the findings are tested together at the end:
// there are few branches, and a square that is not attacked (the common answer) costs no more.
template <bool BLACK_ATTACKS> bool attacked_by(Square sq) {
    constexpr int shift = BLACK_ATTACKS ? BLACK_SHIFT : 0;
    constexpr unsigned straight = WHITE_STRAIGHT << shift;
    constexpr unsigned diagonal = WHITE_DIAGONAL << shift;
    constexpr unsigned king = WHITE_KING_BIT << shift;
    constexpr unsigned knight = WHITE_KNIGHT_BIT << shift;
    constexpr unsigned pawn = WHITE_PAWN_BIT << shift;

    const Piece* b = board + sq;
    const unsigned jumps = cell(b + 10) | cell(b - 10) | cell(b + 14) | cell(b - 14) |
                           cell(b + 23) | cell(b - 23) | cell(b + 25) | cell(b - 25);
    unsigned near_straight = 0, far_straight = 0, near_up = 0, near_down = 0, far_diagonal = 0;
    ray<12>(b, near_straight, far_straight);
    ray<-12>(b, near_straight, far_straight);
    ray<-1>(b, near_straight, far_straight);
    ray<1>(b, near_straight, far_straight);
    ray<13>(b, near_up, far_diagonal);
    ray<-13>(b, near_down, far_diagonal);
    ray<11>(b, near_up, far_diagonal);
    ray<-11>(b, near_down, far_diagonal);
    // A black pawn attacks from the diagonal cells above the square, a white one from below.
    constexpr unsigned up_attackers = diagonal | king | (BLACK_ATTACKS ? pawn : 0);
    constexpr unsigned down_attackers = diagonal | king | (BLACK_ATTACKS ? 0 : pawn);
    return ((jumps & knight) | (near_straight & (straight | king)) | (far_straight & straight) |
            (near_up & up_attackers) | (near_down & down_attackers) | (far_diagonal & diagonal)) !=
           0;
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
