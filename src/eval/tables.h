// Piece-square tables and the game phase, installed once before each search.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

namespace tarvik {

using SquareTable = std::array<int, BOARD_CELLS>; // indexed by square; border cells hold 0

extern const SquareTable knight_table; // both colours
extern const SquareTable bishop_table; // both colours
extern SquareTable white_pawn_table;   // installed by init_piece_square_tables
extern SquareTable black_pawn_table;
extern SquareTable white_king_table;
extern SquareTable black_king_table;
extern bool middlegame; // 1: middle-game tables and king-safety terms
// Per piece code and square: the piece's value plus its table entry (kings: table only, rooks
// and queens: value only), signed for White's point of view; 0 for codes that are no piece.
// Installed together with the tables above.
extern std::int16_t material_table[17][BOARD_CELLS];
extern unsigned table_installations; // times the tables were installed, from 1; tags cached terms

// Counts the non-pawn pieces on the board (kings included) and installs the middle-game set
// when there are more than 6, else the endgame set; starts the search line's sums over them.
void init_piece_square_tables(const Position& pos);

} // namespace tarvik
