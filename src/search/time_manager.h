// Time management in milliseconds: the clock state the interface gives turns into a soft limit (no
// new iteration) and a hard limit (stop at once); the soft limit grows while the best move keeps
// changing, when the other root moves take much of the search, and when the score falls. Every
// operation takes the time as an argument, so tests can use a fake clock.
#pragma once

#include "search/search_api.h"

namespace tarvik {

// The clock as the interface reports it, in milliseconds; -1 where it says nothing.
struct ClockState {
    long long time_left_ms = -1; // the engine's own clock
    long long increment_ms = 0;  // added after each move
    int moves_to_go = 0;         // moves to the next time control, 0 when the game has none
    long long move_time_ms = -1; // a fixed time for this move
    long long overhead_ms = 0;   // kept back for the GUI's and the pipes' delays
};

// The limits of one search, and how far its soft limit has grown.
struct TimeManager {
    double start = 0;             // clock reading at the start, seconds
    double soft_seconds = 0;      // as planned: the limits' allotment
    double hard_seconds = 0;      //
    double soft_scale = 1.0;      // the soft limit's factor after the last iteration
    double best_move_changes = 0; // recent changes, older ones counting less
    int last_score = 0;           // the last iteration's, valid once `scored`
    bool scored = false;
};

constexpr double NO_TIME_LIMIT_SECONDS = 1e9; // both limits of a search that only a stop ends

// The allotment (soft limit) and hard limit for a clock state: a fixed move time sets both;
// without a time, both are NO_TIME_LIMIT_SECONDS. max_depth stays 0.
SearchLimits plan_time(const ClockState& clock);
// Starts a search at time `now` with the limits' times.
void start_time(TimeManager& tm, const SearchLimits& limits, double now);
// After an iteration: `best_changed` tells whether its best move differs from the last one,
// `best_node_share` what share of the iteration's nodes its best move took, `score` its score.
void note_iteration(TimeManager& tm, bool best_changed, double best_node_share, int score);
// True when no new iteration should start at time `now`.
bool soft_limit_passed(const TimeManager& tm, double now);
// True when the search must stop at time `now`.
bool hard_limit_passed(const TimeManager& tm, double now);

} // namespace tarvik
