// The search's reports to the interface, in the formats of the protocol the session speaks.
#pragma once

#include "board/types.h"

namespace tarvik {

// A new best root move: the xboard thinking line (depth, score, centiseconds, nodes,
// variation) from iteration 4 on when posting, at every depth during analysis; a UCI "info" line.
void report_new_best(int score);
// A completed iteration: the xboard summary from iteration 4 on when posting (whispered too when
// whispering is on), the thinking line during analysis, a UCI "info" line.
void report_iteration(double elapsed_seconds);
// A book move chosen instead of a search: in UCI, "info string book move" and an "info" line
// with the evaluation of the position after the move. Installs the evaluation tables.
void report_book_move(const Move& move);
// The search stopped inside an iteration and kept the move of an earlier one: in UCI, one last
// "info" line with that iteration's depth, score and line, and the nodes and time of the search.
void report_unfinished_iteration(int depth, int score, const Move* pv, int length);

} // namespace tarvik
