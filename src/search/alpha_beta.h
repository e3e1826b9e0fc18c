// The tree search below the root: alpha-beta with check extension, and quiescence on captures.
#pragma once

#include "search/search_api.h"

namespace tarvik {

constexpr int INFINITE_SCORE = 100000; // the full window is -INFINITE_SCORE .. INFINITE_SCORE
constexpr int QUIESCENCE_DEPTH = 90;   // backstop of the capture search
constexpr int POLL_INTERVAL = 1000;    // alpha_beta calls between two polls
// Quiescence calls in a row without a poll of alpha_beta after which quiescence polls itself:
// only a capture search that explodes gets that far, and it must still see the input and the
// clock.
constexpr int QUIESCENCE_POLL_INTERVAL = 100000;

extern SearchHooks search_hooks;   // the running search's hooks, as think() received them
extern int poll_countdown;         // alpha_beta calls left before the next poll
extern int quiesce_calls_unpolled; // quiesce calls since the last poll
extern double iteration_start;     // search_clock() when the current iteration began
extern double move_time_left;      // seconds the current iteration may still take
extern double search_deadline;     // search_clock() past which no iteration may run; set by think

// The time now on the clock hook, in seconds; 0 without one.
double search_clock();

// Negamax search to `depth` plies with fail-hard cut-offs; scores mates by distance from the
// root and the fifty-move rule as a draw. Polls the input and the clock.
int alpha_beta(int alpha, int beta, int depth);
// Plays out captures and promotions until the position is quiet, trusting the evaluation.
// Polls the input and the clock after QUIESCENCE_POLL_INTERVAL calls without a poll.
int quiesce(int alpha, int beta, int qdepth);

} // namespace tarvik
