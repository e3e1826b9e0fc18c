// The search's reports to the interface, in the protocol's formats.
#pragma once

namespace tarvik {

// The thinking line for a new best root move: depth, score, centiseconds, nodes, variation.
void report_new_best(int score);
// The summary of a completed iteration, whispered too when whispering is on.
void report_iteration(double elapsed_seconds);

} // namespace tarvik
