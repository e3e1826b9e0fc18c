// Attack detection and legality of a move just made.
#pragma once

#include "board/position.h"
#include "board/square_sets.h"

namespace tarvik {

// True when a piece of `side` (WHITE or BLACK) attacks `sq`.
inline bool square_attacked(const Position& pos, Square sq, int side);
// After make_move(move): 1 when the mover's king is not attacked and a castling king did not
// start on, cross or land on an attacked square; 0 otherwise.
inline int move_is_legal(const Position& pos, const Move& move);
// move_is_legal when the caller knows whether the mover's king was attacked before the move:
// with `was_in_check` false, most moves need only the line from the king through the
// from-square. Same answer as move_is_legal.
inline int move_is_legal_known(const Position& pos, const Move& move, bool was_in_check);
// True when the king of side_to_move is attacked.
inline bool in_check(const Position& pos);
// After make_move(move), when the king of side_to_move was not attacked before the move (true of
// every position reached from a legal one): in_check(), found from the mover's square and the
// lines through its two squares.
inline bool move_gives_check(const Position& pos, const Move& move);

// move_is_legal for a castling move: no square of the king's way, from its square to its target,
// is attacked.
int castling_is_legal(const Position& pos, const Move& move);
// For side_to_move in check: the squares that a move other than the king's or en passant must
// reach to answer the check, the checking piece's and those between it and the king; none when
// two pieces give check. Reads the board.
SquareSet check_answer_squares(const Position& pos);
// False for a generated move that cannot answer the check whose answer squares are `answers`:
// the move is then illegal. King moves and en passant may answer it in other ways.
inline bool may_answer_check(const Position& pos, const Move& move, SquareSet answers) {
    const int piece = pos.board[move.from];
    return piece == W_KING || piece == B_KING || move.en_passant ||
           (SQUARE_SETS.bit[move.to] & answers) != 0;
}

// --- Inline: the legality test runs for every move tried. It walks the eight rays and the
// eight knight jumps from the square. ---

// What a cell holds, for the attack test: a few bits per piece code.
enum : unsigned {
    ATTACK_PASS = 1u << 0,           // empty or a ghost: rays go on through it
    ATTACK_WHITE_STRAIGHT = 1u << 1, // white rook or queen
    ATTACK_WHITE_DIAGONAL = 1u << 2, // white bishop or queen
    ATTACK_WHITE_KING = 1u << 3,
    ATTACK_WHITE_KNIGHT = 1u << 4,
    ATTACK_WHITE_PAWN = 1u << 5,
};
constexpr int ATTACK_BLACK_SHIFT = 8; // Black's bits: White's, 8 higher

constexpr unsigned make_attack_cell_bits(int code) {
    switch (code) {
    case EMPTY:
    case W_GHOST:
    case B_GHOST:
        return ATTACK_PASS;
    case W_PAWN:
        return ATTACK_WHITE_PAWN;
    case W_KNIGHT:
        return ATTACK_WHITE_KNIGHT;
    case W_KING:
        return ATTACK_WHITE_KING;
    case W_ROOK:
        return ATTACK_WHITE_STRAIGHT;
    case W_QUEEN:
        return ATTACK_WHITE_STRAIGHT | ATTACK_WHITE_DIAGONAL;
    case W_BISHOP:
        return ATTACK_WHITE_DIAGONAL;
    default:
        return is_piece(code) ? make_attack_cell_bits(code - 1) << ATTACK_BLACK_SHIFT : 0;
    }
}

struct AttackCellBits {
    unsigned of[17]; // by piece code
};
constexpr AttackCellBits make_attack_cell_table() {
    AttackCellBits table{};
    for (int code = 0; code < 17; ++code)
        table.of[code] = make_attack_cell_bits(code);
    return table;
}
inline constexpr AttackCellBits ATTACK_CELL_BITS = make_attack_cell_table();

inline unsigned attack_cell(const Piece* at) {
    return ATTACK_CELL_BITS.of[static_cast<unsigned char>(*at)];
}

// The codes a ray passes through, EMPTY and the ghosts, are the highest: one comparison, no
// table, walks the empty cells.
static_assert(EMPTY + 2 == W_GHOST && W_GHOST + 1 == B_GHOST && B_BISHOP < EMPTY);
inline bool ray_passes(const Piece* at) {
    return *at >= EMPTY;
}

// One ray: the bits of the first cell go to `near`, and when the ray passes through that cell,
// the bits of the first cell beyond the empty ones go to `far`.
template <int STEP> inline void attack_ray(const Piece* from, unsigned& near, unsigned& far) {
    const Piece* at = from + STEP;
    const unsigned first = attack_cell(at);
    near |= first;
    if (first & ATTACK_PASS) {
        do
            at += STEP;
        while (ray_passes(at));
        far |= attack_cell(at);
    }
}

// Every ray and knight jump is looked at and the findings are tested together at the end:
// there are few branches, and a square that is not attacked (the common answer) costs no more.
template <bool BLACK_ATTACKS> inline bool attacked_by(const Position& pos, Square sq) {
    constexpr int shift = BLACK_ATTACKS ? ATTACK_BLACK_SHIFT : 0;
    constexpr unsigned straight = ATTACK_WHITE_STRAIGHT << shift;
    constexpr unsigned diagonal = ATTACK_WHITE_DIAGONAL << shift;
    constexpr unsigned king = ATTACK_WHITE_KING << shift;
    constexpr unsigned knight = ATTACK_WHITE_KNIGHT << shift;
    constexpr unsigned pawn = ATTACK_WHITE_PAWN << shift;

    const Piece* b = pos.board + sq;
    const unsigned jumps = attack_cell(b + 10) | attack_cell(b - 10) | attack_cell(b + 14) |
                           attack_cell(b - 14) | attack_cell(b + 23) | attack_cell(b - 23) |
                           attack_cell(b + 25) | attack_cell(b - 25);
    unsigned near_straight = 0, far_straight = 0, near_up = 0, near_down = 0, far_diagonal = 0;
    attack_ray<12>(b, near_straight, far_straight);
    attack_ray<-12>(b, near_straight, far_straight);
    attack_ray<-1>(b, near_straight, far_straight);
    attack_ray<1>(b, near_straight, far_straight);
    attack_ray<13>(b, near_up, far_diagonal);
    attack_ray<-13>(b, near_down, far_diagonal);
    attack_ray<11>(b, near_up, far_diagonal);
    attack_ray<-11>(b, near_down, far_diagonal);
    // A black pawn attacks from the diagonal cells above the square, a white one from below.
    constexpr unsigned up_attackers = diagonal | king | (BLACK_ATTACKS ? pawn : 0);
    constexpr unsigned down_attackers = diagonal | king | (BLACK_ATTACKS ? 0 : pawn);
    return ((jumps & knight) | (near_straight & (straight | king)) | (far_straight & straight) |
            (near_up & up_attackers) | (near_down & down_attackers) | (far_diagonal & diagonal)) !=
           0;
}

inline bool square_attacked(const Position& pos, Square sq, int side) {
    return side == WHITE ? attacked_by<false>(pos, sq) : attacked_by<true>(pos, sq);
}

inline int move_is_legal(const Position& pos, const Move& move) {
    if (move.castle != NO_CASTLE)
        return castling_is_legal(pos, move);
    return pos.side_to_move == BLACK ? !attacked_by<true>(pos, pos.white_king_square)
                                     : !attacked_by<false>(pos, pos.black_king_square);
}

// Direction from one square to another on the same rank, file or diagonal, by their
// difference + BOARD_CELLS; 0 when they share no line.
struct LineDirections {
    signed char of[2 * BOARD_CELLS];
};
constexpr LineDirections make_line_directions() {
    LineDirections table{};
    constexpr int file_steps[8] = {1, -1, 0, 0, -1, 1, 1, -1};
    constexpr int rank_steps[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    for (int from = 0; from < 64; ++from)
        for (int d = 0; d < 8; ++d) {
            const int step = file_steps[d] + 12 * rank_steps[d];
            int file = from % 8 + file_steps[d], rank = from / 8 + rank_steps[d];
            for (int distance = 1; file >= 0 && file < 8 && rank >= 0 && rank < 8; ++distance) {
                table.of[BOARD_CELLS + step * distance] = static_cast<signed char>(step);
                file += file_steps[d];
                rank += rank_steps[d];
            }
        }
    return table;
}
inline constexpr LineDirections LINE_DIRECTIONS = make_line_directions();

// True when the first cell beyond the empty ones from the king along `step` holds a slider of
// the attacking side that moves along that line.
template <bool BLACK_ATTACKS>
inline bool line_attacked(const Position& pos, Square king, int step) {
    constexpr int shift = BLACK_ATTACKS ? ATTACK_BLACK_SHIFT : 0;
    const unsigned slider = (step == 1 || step == -1 || step == 12 || step == -12)
                                ? ATTACK_WHITE_STRAIGHT << shift
                                : ATTACK_WHITE_DIAGONAL << shift;
    const Piece* at = pos.board + king;
    do
        at += step;
    while (ray_passes(at));
    return (attack_cell(at) & slider) != 0;
}

inline int move_is_legal_known(const Position& pos, const Move& move, bool was_in_check) {
    // A king move, castling, en passant (which empties a second square) or a move out of check
    // needs the full test. Otherwise only a line opened through the from-square can attack.
    const int placed = pos.board[move.to];
    if (was_in_check || (move.castle | move.en_passant) != 0 || placed == W_KING ||
        placed == B_KING)
        return move_is_legal(pos, move);
    if (pos.side_to_move == BLACK) {
        const int step = LINE_DIRECTIONS.of[BOARD_CELLS + move.from - pos.white_king_square];
        return step == 0 || !line_attacked<true>(pos, pos.white_king_square, step);
    }
    const int step = LINE_DIRECTIONS.of[BOARD_CELLS + move.from - pos.black_king_square];
    return step == 0 || !line_attacked<false>(pos, pos.black_king_square, step);
}

inline bool in_check(const Position& pos) {
    return pos.side_to_move == WHITE ? attacked_by<true>(pos, pos.white_king_square)
                                     : attacked_by<false>(pos, pos.black_king_square);
}

// Before the move nothing attacked `king`: now only the piece on the to-square and a slider on
// a line that the move opened can. Castling and en passant move or remove a second piece and
// take the full test.
template <bool BLACK_ATTACKS>
inline bool check_after_move(const Position& pos, const Move& move, Square king) {
    if ((move.castle | move.en_passant) != 0)
        return attacked_by<BLACK_ATTACKS>(pos, king);
    const SquareSet king_bit = SQUARE_SETS.bit[king];
    bool direct;
    switch (pos.board[move.to]) {
    case W_PAWN:
    case B_PAWN:
        direct =
            (SQUARE_SETS.pawn_captures[BLACK_ATTACKS ? BLACK : WHITE][move.to] & king_bit) != 0;
        break;
    case W_KNIGHT:
    case B_KNIGHT:
        direct = (SQUARE_SETS.knight[move.to] & king_bit) != 0;
        break;
    case W_KING:
    case B_KING:
        direct = (SQUARE_SETS.king[move.to] & king_bit) != 0;
        break;
    default: {
        const int step = LINE_DIRECTIONS.of[BOARD_CELLS + move.to - king];
        direct = step != 0 && line_attacked<BLACK_ATTACKS>(pos, king, step);
    }
    }
    if (direct)
        return true;
    const int step = LINE_DIRECTIONS.of[BOARD_CELLS + move.from - king];
    return step != 0 && line_attacked<BLACK_ATTACKS>(pos, king, step);
}

inline bool move_gives_check(const Position& pos, const Move& move) {
    return pos.side_to_move == WHITE ? check_after_move<true>(pos, move, pos.white_king_square)
                                     : check_after_move<false>(pos, move, pos.black_king_square);
}

} // namespace tarvik
