// Analysis mode: an endless search of the current position that shows its thinking and never
// moves; the main loop starts it again whenever the position changes.
#pragma once

#include "search/search_api.h"

namespace tarvik {

extern bool analysis_mode; // between "analyze" and "exit"

// Searches the current position for the side to move without a time limit, the book or a move
// at the end; returns true when a command ended it, false when the deepest iteration ("sd",
// else the search's own limit) is done. The clocks, "st" and game_result are left alone.
bool run_analysis_search();
// The endless search of analysis, by the classic and by the modern search, no deeper than
// `depth_limit` (0: no limit of its own).
SearchResult classic_analysis(int depth_limit);
SearchResult modern_analysis(int depth_limit);
// "exclude MOVE", "include MOVE", "exclude all", "include all": the root moves the modern
// search's analysis searches, until the position changes. False, nothing changed, for a text
// that is no legal move.
bool exclude_root_move(const char* text);
bool include_root_move(const char* text);
void exclude_all_root_moves();
void include_all_root_moves();
// The answer to "." during analysis: "stat01: TIME NODES DEPTH MOVES_LEFT MOVES_TOTAL", the
// time in centiseconds, the moves those of the root in the current iteration.
void send_analysis_status();

} // namespace tarvik
