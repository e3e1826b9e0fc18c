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

} // namespace tarvik
