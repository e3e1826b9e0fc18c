// Attack detection and legality of a move just made.
#pragma once

#include "board/types.h"

namespace tarvik {

// True when a piece of the colour (1 White, 2 Black; only the parity counts) attacks `sq`.
bool square_attacked(Square sq, int colour);
// After make_move(move): 1 when the mover's king is not attacked and a castling king did not
// start on, cross or land on an attacked square; 0 otherwise.
int move_is_legal(const Move& move);
// True when the king of side_to_move is attacked.
bool in_check();

} // namespace tarvik
