// The piece-square tables, written as chessboards with the eighth rank at the top.
#include "eval/tables.h"

#include "board/position.h"

namespace tarvik {

namespace {

using Board8x8 = std::array<int, 64>;

constexpr int MIDDLEGAME_MIN_PIECES = 7; // non-pawn pieces, kings included

// clang-format off
constexpr Board8x8 KNIGHT = {
    -20, -10, -10, -10, -10, -10, -10, -20,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -20, -10, -10, -10, -10, -10, -10, -20,
};
constexpr Board8x8 BISHOP = {
    -5, -5, -5, -5, -5, -5, -5, -5,
    -5, 10,  0, 10, 10,  0, 10, -5,
    -5,  0,  6, 10, 10,  6,  0, -5,
    -5,  3, 10,  3,  3, 10,  3, -5,
    -5,  3, 10,  3,  3, 10,  3, -5,
    -5,  0,  6, 10, 10,  6,  0, -5,
    -5, 10,  0, 10, 10,  0, 10, -5,
    -5, -5, -5, -5, -5, -5, -5, -5,
};
constexpr Board8x8 WHITE_PAWN_ADVANCE = {
     0,  0,  0,  0,  0,  0,  0,  0,
     5, 10, 15, 20, 20, 15, 10,  5,
     4,  8, 12, 16, 16, 12,  8,  4,
     3,  6,  9, 12, 12,  9,  6,  3,
     2,  4,  6,  8,  8,  6,  4,  2,
     1,  2,  3,  4,  4,  3,  2,  1,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
};
constexpr Board8x8 WHITE_KING_SHELTER = {
    -70, -70, -70, -70, -70, -70, -70, -70,
    -60, -60, -60, -60, -60, -60, -60, -60,
    -50, -50, -50, -50, -50, -50, -50, -50,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -30, -30, -30, -30, -30, -30, -30, -30,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -10, -10, -10, -10, -10, -10, -10, -10,
     -5,  10,  -5,   0,   0,   5,  10,  -5,
};
constexpr Board8x8 KING_CENTRE = {
    -5, -3, -1,  0,  0, -1, -3, -5,
    -3,  5,  5,  5,  5,  5,  5, -3,
    -1,  5, 10, 10, 10, 10,  5, -1,
     0,  5, 10, 15, 15, 10,  5,  0,
     0,  5, 10, 15, 15, 10,  5,  0,
    -1,  5, 10, 10, 10, 10,  5, -1,
    -3,  5,  5,  5,  5,  5,  5, -3,
    -5, -3, -1,  0,  0, -1, -3, -5,
};
// clang-format on

// Spreads an 8x8 table (eighth rank first) over the mailbox, optionally mirrored between the
// first and the eighth rank, with every value multiplied by `factor`.
constexpr SquareTable to_mailbox(const Board8x8& rows, bool mirrored = false, int factor = 1) {
    SquareTable table{};
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file) {
            int rank = mirrored ? row : 7 - row;
            table[static_cast<std::size_t>(make_square(file, rank))] = rows[row * 8 + file] * factor;
        }
    return table;
}

} // namespace

const SquareTable knight_table = to_mailbox(KNIGHT);
const SquareTable bishop_table = to_mailbox(BISHOP);
SquareTable white_pawn_table;
SquareTable black_pawn_table;
SquareTable white_king_table;
SquareTable black_king_table;
bool middlegame;

void init_piece_square_tables() {
    int pieces = 0;
    for (int i = 1; i <= piece_count; ++i) {
        Square sq = piece_squares[i];
        if (square_slot[sq] != 0 && board[sq] != W_PAWN && board[sq] != B_PAWN)
            ++pieces;
    }
    middlegame = pieces >= MIDDLEGAME_MIN_PIECES;
    const int pawn_factor = middlegame ? 1 : 2;
    white_pawn_table = to_mailbox(WHITE_PAWN_ADVANCE, false, pawn_factor);
    black_pawn_table = to_mailbox(WHITE_PAWN_ADVANCE, true, pawn_factor);
    white_king_table = middlegame ? to_mailbox(WHITE_KING_SHELTER) : to_mailbox(KING_CENTRE);
    black_king_table = middlegame ? to_mailbox(WHITE_KING_SHELTER, true) : to_mailbox(KING_CENTRE);
}

} // namespace tarvik
