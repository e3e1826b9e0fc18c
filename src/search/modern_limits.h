// When the modern search stops: its input, clock and node limits, and the helpers' shared stop.
#pragma once

#include <atomic>

#include "search/modern_search.h"

namespace tarvik {

constexpr int POLL_NODES = 512; // nodes between two looks at the input and the clock

// The hooks' clock; a null clock reads 0.
inline double read_clock(const SearchThread& t) {
    return t.hooks.clock_seconds != nullptr ? t.hooks.clock_seconds() : 0;
}

// A helper hands its node count on and learns whether the search has ended.
inline bool helper_stops(SearchThread& t) {
    t.shared->helper_nodes.fetch_add(t.nodes - t.published_nodes, std::memory_order_relaxed);
    t.published_nodes = t.nodes;
    t.shared->helper_table_hits.fetch_add(t.table_hits - t.published_table_hits,
                                          std::memory_order_relaxed);
    t.published_table_hits = t.table_hits;
    return t.shared->stop.load(std::memory_order_relaxed);
}

// The nodes of the thread and of its helpers so far.
inline long long total_nodes(const SearchThread& t) {
    return t.nodes +
           (t.shared != nullptr ? t.shared->helper_nodes.load(std::memory_order_relaxed) : 0);
}

// The table probes of the thread and of its helpers so far.
inline long long total_table_hits(const SearchThread& t) {
    return t.table_hits +
           (t.shared != nullptr ? t.shared->helper_table_hits.load(std::memory_order_relaxed) : 0);
}

// Whether a "go ponder" holds the time limits back. The flag is the main thread's, set and
// cleared by the commands it reads; the helpers search without a time limit anyway.
inline bool time_held_back(const SearchThread& t) {
    return t.helper == 0 && pondering();
}

// Whether the search stops here: every POLL_NODES calls it reads the input and looks at the
// clock, the node limit and the flags of a stop; in between it answers what it found last.
inline bool stop_now(SearchThread& t) {
    if (--t.poll_countdown > 0)
        return t.stopped;
    t.poll_countdown = POLL_NODES;
    if (t.helper) {
        t.stopped = t.stopped || helper_stops(t);
        return t.stopped;
    }
    if (t.hooks.poll_input != nullptr)
        t.hooks.poll_input();
    if (t.limits.max_nodes > 0 && total_nodes(t) >= t.limits.max_nodes)
        t.stopped = true;
    // In any iteration: search_position finds a move to play when the first one is cut short.
    // A helper that finished the deepest iteration asked for ends the search too.
    if (abandon_requested() || stop_requested() ||
        (!time_held_back(t) && hard_limit_passed(t.time, read_clock(t))) ||
        (t.shared != nullptr && t.shared->stop.load(std::memory_order_relaxed)))
        t.stopped = true;
    return t.stopped;
}

} // namespace tarvik
