// The legal moves of the side to move, as the interface and the book look for them.
#pragma once

#include "board/position.h"

namespace tarvik {

// True when `text` is exactly the coordinate text of a legal move of side_to_move; `move` is then
// that move as generated (castle kind and promotion piece included). The position is unchanged.
bool find_legal_move(Position& pos, const char* text, Move& move);
// The legal moves of side_to_move, in generation order, into `legal`. The position is unchanged.
void list_legal_moves(Position& pos, MoveList& legal);
// The number of legal moves of side_to_move. The position is unchanged.
int count_legal_moves(Position& pos);
// The first legal move of side_to_move in generation order, or NO_MOVE when it has none. The
// position is unchanged.
Move first_legal_move(Position& pos);

} // namespace tarvik
