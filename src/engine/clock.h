// Both players' clocks, the time-control parameters and the allotment of time to one search.
#pragma once

#include "search/search_api.h"

namespace tarvik {

// --- Clock state (seconds unless named otherwise) ---
extern double engine_clock;       // engine's time left; "time", "level", the charge after a search
extern double opponent_clock;     // opponent's time left; "otim", "level"
extern long moves_per_control;    // moves per control; 0 = the whole game on the base time
extern double base_minutes;       // base time of the control in minutes ("level"; 2:30 is 2.5)
extern double increment;          // seconds added to the engine's clock after each search
extern double time_bank;          // seconds saved (or overspent) on earlier searches
extern double fixed_move_seconds; // "st": seconds for every move, 0 when not set or after "level"
extern int search_depth_limit;    // "sd": deepest iteration, 0 when not set

// What one search may spend, in seconds from its start.
struct Allotment {
    double formula_seconds;    // the allocation rule's result; the depth rules read it
    double seconds;            // what the search plans with: the rule's, within the floor and cap
    double hard_limit_seconds; // no iteration, however shallow, runs past it
};

// --- Operations ---
// Clock state of a new game: 300 s each, no control, no increment, empty bank, no "sd" or "st"
// limit; base_minutes stays.
void reset_clocks();
// The time the next search may take: "st" when set (then also its hard limit); else under a
// conventional control it may spend from time_bank, never more than a safe share of
// engine_clock, and under a conventional control whose rule gives nothing, half the control's
// time per move.
Allotment allocate_time();
// The deepest iteration for an allotment: at most depth 4 when the engine's clock shows 10 s or
// less and the allocation rule gives exactly one second, and no deeper than `depth_limit`
// (0: none).
int deepest_iteration(double formula_seconds, int depth_limit);
// The limits of a search under an allotment, no deeper than `depth_limit` (0: none).
SearchLimits search_limits(const Allotment& allotment, int depth_limit);
// After a search that was not abandoned: books into time_bank what it saved or overspent (the
// allotment left when its last iteration began, less the time it took), and under a
// conventional control with an increment, the increment.
void bank_search_time(double seconds_left, double seconds_taken);
// "level MOVES BASE INC" arguments: reads what it can (BASE as minutes or minutes:seconds) into
// the control and sets both clocks from the base.
void set_level(const char* arguments);

} // namespace tarvik
