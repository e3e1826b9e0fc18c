// The piece-square tables, written as chessboards with the eighth rank at the top.
#include "eval/tables.h"

#include "board/position.h"
#include "eval/line_sums.h"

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
// White's view; Black gets it mirrored. The rows of the first and eighth ranks are zero, since no
// pawn stands there, and so is the second, where a pawn has yet to advance.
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
// Used while `middlegame` holds: from the second rank up, each further rank costs the king 10
// more, and on the first rank b1 and g1 are best.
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
// Reads the same from top to bottom as from bottom to top, so both kings share it unmirrored.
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
    // Starts at zero, so mailbox cells off the board hold 0.
    SquareTable table{};
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file) {
            // Row 0 is the eighth rank (index 7), or the first when mirrored: the pawn row with
            // the 20s lands on the seventh rank for White and on the second for Black.
            int rank = mirrored ? row : 7 - row;
            table[static_cast<std::size_t>(make_square(file, rank))] =
                rows[row * 8 + file] * factor;
        }
    return table;
}

// Piece values in centipawns, as the evaluation counts them; kings have no value.
constexpr int PAWN_VALUE = 100;
constexpr int KNIGHT_VALUE = 310;
constexpr int BISHOP_VALUE = 325;
constexpr int ROOK_VALUE = 500;
constexpr int QUEEN_VALUE = 900;
// By piece code, White's odd and Black's even; codes 5 and 6 are the kings, and the entries left
// out at the end are 0.
constexpr int PIECE_VALUE[17] = {
    0,          PAWN_VALUE, PAWN_VALUE,  KNIGHT_VALUE, KNIGHT_VALUE, 0,           0,
    ROOK_VALUE, ROOK_VALUE, QUEEN_VALUE, QUEEN_VALUE,  BISHOP_VALUE, BISHOP_VALUE};

} // namespace

const SquareTable knight_table = to_mailbox(KNIGHT);
const SquareTable bishop_table = to_mailbox(BISHOP);
SquareTable white_pawn_table;
SquareTable black_pawn_table;
SquareTable white_king_table;
SquareTable black_king_table;
bool middlegame;
std::int16_t material_table[17][BOARD_CELLS];
unsigned table_installations = 1;

namespace {

// Fills material_table from the tables as they are installed now.
void install_material_table() {
    // Null for rooks and queens, which count by value alone, and for codes that are no piece.
    const SquareTable* const tables[17] = {
        nullptr,       &white_pawn_table, &black_pawn_table, &knight_table,
        &knight_table, &white_king_table, &black_king_table, nullptr,
        nullptr,       nullptr,           nullptr,           &bishop_table,
        &bishop_table, nullptr,           nullptr,           nullptr,
        nullptr};
    for (int code = 0; code < 17; ++code)
        for (Square sq = 0; sq < BOARD_CELLS; ++sq) {
            // Stays 0 for empty and ghost codes, so toggle_piece can take off a `captured` that is
            // no piece without changing the material.
            int value = 0;
            if (is_piece(code)) {
                value = PIECE_VALUE[code];
                if (tables[code] != nullptr)
                    value += (*tables[code])[static_cast<std::size_t>(sq)];
                // Black's entries are negative, so one plain sum gives White's view: with pawn
                // factor 1, a black pawn on e5 is -(100 + 8) = -108.
                if (code % 2 == 0)
                    value = -value;
            }
            material_table[code][sq] = static_cast<std::int16_t>(value);
        }
}

// Before the first search the pawn and king tables are all zero; the material table agrees.
[[maybe_unused]] const bool material_table_ready = (install_material_table(), true);

} // namespace

// Picks the tables for the phase of `pos` and installs them. The order matters: material_table is
// built from the pawn and king tables, and start_line_sums walks the pieces with the installed
// tables, so both steps come after the tables are set. Sums made under the earlier tables may no
// longer match.
void init_piece_square_tables(const Position& pos) {
    int pieces = 0;
    for (int i = 1; i <= pos.piece_count; ++i) {
        Square sq = pos.piece_squares[i];
        if (pos.square_slot[sq] != 0 && pos.board[sq] != W_PAWN && pos.board[sq] != B_PAWN)
            ++pieces;
    }
    middlegame = pieces >= MIDDLEGAME_MIN_PIECES;
    // Outside the middlegame an advance counts double: an e-pawn on its seventh rank gets 40
    // instead of 20.
    const int pawn_factor = middlegame ? 1 : 2;
    white_pawn_table = to_mailbox(WHITE_PAWN_ADVANCE, false, pawn_factor);
    black_pawn_table = to_mailbox(WHITE_PAWN_ADVANCE, true, pawn_factor);
    white_king_table = middlegame ? to_mailbox(WHITE_KING_SHELTER) : to_mailbox(KING_CENTRE);
    black_king_table = middlegame ? to_mailbox(WHITE_KING_SHELTER, true) : to_mailbox(KING_CENTRE);
    install_material_table();
    ++table_installations;
    start_line_sums(pos);
}

} // namespace tarvik
