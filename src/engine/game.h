// Start-up, the main loop and the game as the interface sees it.
#pragma once

namespace tarvik {

extern bool new_game_pending;    // the top of the main loop starts a new game
extern bool book_loaded;         // the opening book was read at start-up
extern double search_start_time; // clock_seconds() when the current search began
extern bool position_refused;    // the set-up position cannot be played: no moves, no search

// Starts a new game: initial position, empty record, clocks reset, posting on.
void new_game();
// Sends the two lines with which a new game greets the interface.
void greet();
// Runs one input line as the main loop does: as a command, or as the opponent's move ("usermove
// MOVE" or the move alone) played into the game.
void run_input_line(const char* line);
// Start-up, then the main loop; returns only through exit.
[[noreturn]] void run_engine();

} // namespace tarvik
