// Static exchange evaluation: what a capture wins or loses once both sides have taken back on
// its square with their least valuable pieces, for ordering captures and pruning bad ones.
#pragma once

#include "board/position.h"
#include "board/square_sets.h"

namespace tarvik {

// Values of the exchange, by piece code, in centipawns; a king is worth more than all the rest.
constexpr int SEE_PAWN = 100;
constexpr int SEE_KNIGHT = 320;
constexpr int SEE_BISHOP = 330;
constexpr int SEE_ROOK = 500;
constexpr int SEE_QUEEN = 950;
constexpr int SEE_KING = 20000;
constexpr int SEE_VALUE[17] = {0,          SEE_PAWN, SEE_PAWN, SEE_KNIGHT, SEE_KNIGHT, SEE_KING,
                               SEE_KING,   SEE_ROOK, SEE_ROOK, SEE_QUEEN,  SEE_QUEEN,  SEE_BISHOP,
                               SEE_BISHOP, 0,        0,        0,          0};

// The material the side to move ends with after `move` (generated for `pos`)
// and the best exchange that follows on its square. `kinds` holds, by piece code, the squares
// of each kind of piece of `pos` (17 slots). Reads board; changes nothing.
int see(const Position& pos, const Move& move, const SquareSet* kinds);

} // namespace tarvik
