// Reading the opponent's move from its coordinate text.
#pragma once

#include "board/types.h"

namespace tarvik {

// 0 when `line` is exactly the text of a legal move of side_to_move (then `move` is that move as
// generated); 1 otherwise, after "Illegal move: LINE" when the line has the shape of a move. The
// position is left as it was.
int parse_move(const char* line, Move& move);

} // namespace tarvik
