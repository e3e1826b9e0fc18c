// The game as played since its start: the starting state and every ply, so that plies can be
// taken back exactly by setting up the start again and replaying the rest.
#pragma once

#include "board/position.h"
#include "board/types.h"

namespace tarvik {

constexpr int MAX_RECORDED_PLIES = 2048; // plies kept for taking back; later plies end undo

// Takes the current position and game record as the start of the game, with no plies yet.
// Called by every new game, set-up position and change of the side to move.
void begin_game_history();
// The board the game started from, as begin_game_history took it.
const Snapshot& game_start_board();
// Plays a legal move of side_to_move into the game (play_game_move), flips side_to_move and
// records the ply.
void play_recorded_move(const Move& move);
// Plies that can be taken back.
int recorded_plies();
// Takes back the last `plies` plies: position, game record, castling and en-passant state are
// as they were before them. False, with nothing changed, when fewer plies can be taken back.
bool take_back_plies(int plies);
// Keeps a copy of the whole game (start and plies), for a change that may have to be undone.
void save_game_history();
// Goes back to the game kept by save_game_history: its start and all its plies.
void restore_saved_history();

} // namespace tarvik
