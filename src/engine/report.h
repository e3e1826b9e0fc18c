// The search's reports to the interface, in the formats of the protocol the session speaks.
#pragma once

namespace tarvik {

// A new best root move: the xboard thinking line (depth, score, centiseconds, nodes,
// variation) from iteration 4 on when posting, at every depth during analysis; a UCI "info" line.
void report_new_best(int score);
// A completed iteration: the xboard summary from iteration 4 on when posting (whispered too when
// whispering is on), the thinking line during analysis, a UCI "info" line.
void report_iteration(double elapsed_seconds);

} // namespace tarvik
