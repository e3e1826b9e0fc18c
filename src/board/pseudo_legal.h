// Whether a move known only by its from, to and promotion (a remembered best move, which may
// belong to another position) can be played in the current one.
#pragma once

#include "board/position.h"

namespace tarvik {

// Fills in the rest of `move` (captured, en_passant, castle; captured_slot 0) as generate_moves
// would list it for side_to_move, and returns true; false, with `move` unchanged, when
// generate_moves lists no move with that from, to and promotion. Reads the board only.
bool complete_pseudo_legal(const Position& pos, Move& move);

} // namespace tarvik
