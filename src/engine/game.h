// Start-up, the main loop and the game as the interface sees it.
#pragma once

#include "board/types.h"
#include "search/search_api.h"

namespace tarvik {

// How the game on the board has ended, as the result lines announce it.
enum class GameResult { NONE, WHITE_MATES, BLACK_MATES, DRAW };

extern bool new_game_pending;    // the top of the main loop starts a new game
extern bool book_loaded;         // the opening book was read at start-up
extern double search_start_time; // clock_seconds() when the current search began
extern bool position_refused;    // the set-up position cannot be played: no moves, no search
extern GameResult game_result;   // the end the engine's own searches saw; NONE in a new game

// Starts a new game: initial position, empty record, clocks reset, posting on.
void new_game();
// Sends the two lines with which a new game greets the interface.
void greet();
// Every search starts here, book move or not: the per-search counters are reset and
// search_start_time is set.
void begin_search();
// The book's move for the game so far when `allowed`: the Polyglot book's for any position when
// BookFile names one, else the built-in book's while the game is in its first plies; NO_MOVE
// otherwise or when the book has none.
Move book_move(bool allowed);
// Records in game_result the game's end that a search of the engine's own move saw.
void record_game_result(const SearchResult& result);
// True when the side that has just moved is in check, so that its king could be taken: an edit
// leaves that to a later "white" or "black". False for a refused position.
bool moved_side_in_check();
// Before a search or a move starts: when moved_side_in_check(), sends "tellusererror Illegal
// position" and answers true (nothing may be played or searched); else false.
bool refuse_unsettled_position();
// The engine's move in a game within the xboard clocks, by the classic search (whose allotment
// books what it saves) and by the modern one (whose time manager reads the clock).
SearchResult classic_game_move(int depth_limit);
SearchResult modern_game_move(int depth_limit);
// Runs one input line as the main loop does: as a command, or as the opponent's move ("usermove
// MOVE" or the move alone) played into the game.
void run_input_line(const char* line);
// Start-up, then the main loop; returns only through exit.
[[noreturn]] void run_engine();

} // namespace tarvik
