// Threefold repetition as the root search sees it.
#pragma once

#include "board/position.h"

namespace tarvik {

extern Snapshot candidate_snapshot; // the board after the root move being searched

// True when the position after the root move (candidate_snapshot) already occurred twice in the
// game, or a legal reply of the opponent reaches a position that did. The position is unchanged.
bool is_repetition();
// Copies the board into candidate_snapshot.
void take_candidate_snapshot();
// How many moves of `line` (legal moves from the current position) to keep so that it ends at
// the first position it reaches for the third time in the game, whose record begins after
// `game_start`: `length` when it reaches none. The position is unchanged.
int line_up_to_third_occurrence(const Move* line, int length, const Snapshot& game_start);
// The same, but the line also ends at its first position a hundred plies after the last capture
// or pawn move, where the game is drawn too.
int line_up_to_draw(const Move* line, int length, const Snapshot& game_start);

} // namespace tarvik
