// The tree search below the root: alpha-beta with check extension, and quiescence on captures.
#pragma once

namespace tarvik {

constexpr int INFINITE_SCORE = 100000; // the full window is -INFINITE_SCORE .. INFINITE_SCORE
constexpr int QUIESCENCE_DEPTH = 90;   // backstop of the capture search

extern bool time_up;           // stop flag: the clock ran out, or "?" arrived
extern int poll_countdown;     // alpha_beta calls left before the next look at the input
extern double iteration_start; // clock_seconds() when the current iteration began

// Negamax search to `depth` plies with fail-hard cut-offs; scores mates by distance from the
// root and the fifty-move rule as a draw. Polls the input and, from iteration 5 on, the clock.
int alpha_beta(int alpha, int beta, int depth);
// Plays out captures and promotions until the position is quiet, trusting the evaluation.
int quiesce(int alpha, int beta, int qdepth);

} // namespace tarvik
