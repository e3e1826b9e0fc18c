// Playing a move of the actual game and recording it in the game record.
#pragma once

#include "board/types.h"

namespace tarvik {

// Plays a legal move of side_to_move (a generated move, or one without its castle kind), records
// its text while fewer than 20 plies were counted, counts the ply, stores the snapshot and rebuilds
// the piece list. side_to_move is left for the caller to flip. A full record stops growing; play
// goes on.
void play_game_move(const Move& move);

} // namespace tarvik
