// Trying moves: make a generated move on the global position and take it back.
#pragma once

#include "board/position.h"

namespace tarvik {

// Plays a move generated for the current position; fills its captured_slot, saves the halfmove
// clock and the cleared ghost at halfmove_save[ply] / ghost_save[ply], flips side_to_move.
void make_move(Move& move);
// Takes back the move most recently made, at the same ply; the position, ghosts included, is
// exactly as before make_move.
void unmake_move(const Move& move);

extern Square ghost_save[MAX_PLY]; // ghost square cleared by the move made at each ply, or 0

} // namespace tarvik
