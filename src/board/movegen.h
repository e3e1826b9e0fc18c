// Pseudo-legal move generation in the engine's fixed order.
#pragma once

#include "board/types.h"

namespace tarvik {

extern std::uint8_t captures_only; // set by quiescence: record only captures and promotions
extern int pending_castle;         // castle kind announced to the next add_move, else 0

// Appends every pseudo-legal move of side_to_move to `list` (the caller zeroes the count first):
// piece-list order, then each piece's fixed target order. Writes only the list and pending_castle.
void generate_moves(MoveList& list);
// Looks at one target square: appends zero, one or four moves and returns 1 when a sliding piece
// may continue beyond it (empty or ghost), 0 otherwise.
int add_move(MoveList& list, Square from, Square to);

} // namespace tarvik
