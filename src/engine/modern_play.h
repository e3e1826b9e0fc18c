// The modern search as the engine runs it: the options that select and size it, its table and
// thread (the engine's one instance), the limits each protocol's clocks give and the thinking
// lines it prints.
#pragma once

#include "board/types.h"
#include "search/search_api.h"
#include "search/time_manager.h"

namespace tarvik {

constexpr int DEFAULT_MOVE_OVERHEAD_MS = 30;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;

// --- Options ---
// The option Hash / the xboard memory: the table's megabytes, 1..MAX_HASH_MB, taken up by
// ready_modern_tables; false outside.
bool set_hash_megabytes(long megabytes);
// Allocates the table at the size asked for and starts the threads asked for, so that the next
// search starts at once; the chosen search's ready_tables when it is the modern one. False when
// the memory cannot be had: the table then keeps its size (modern_table_megabytes, 0 for none:
// the search runs without a table) and the search has the threads it could get
// (modern_thread_count, at least 1).
bool ready_modern_tables();
int modern_table_megabytes();
int modern_thread_count();
// The option Threads / the xboard cores: the modern search's threads, 1..MAX_SEARCH_THREADS,
// started by ready_modern_tables; false outside.
bool set_thread_count(long threads);
// The option Move Overhead in milliseconds, 0..MAX_MOVE_OVERHEAD_MS; false outside.
bool set_move_overhead(long milliseconds);
constexpr int MAX_MULTIPV = 256;
// The option MultiPV: the best root moves each iteration ranks and reports, 1..MAX_MULTIPV;
// false outside.
bool set_multipv(long lines);
int multipv();
// The option UCI_ShowWDL: "info" lines carry "wdl W D L", from the score (see docs/protocol.md).
void set_show_wdl(bool on);
// Empties the table and the move tables: a new game, or the Clear Hash button.
void clear_modern_tables();

// --- Searching ---
// The limits of the modern search's own time manager for `clock` (overhead_ms is filled from
// Move Overhead), no deeper than `depth_limit` (0: none).
SearchLimits modern_limits(ClockState clock, int depth_limit);
// The xboard clocks ("time", "level", "st") as the time manager reads them.
ClockState xboard_clock_state();
// Searches the current position with the modern search, its thinking printed in the session's
// protocol (with `post`, in analysis, or as UCI "info" lines) and the input polled. A search
// stopped inside an iteration ends, in UCI, with an "info" line of the move it plays.
SearchResult modern_search(const SearchLimits& limits);
// A game move: modern_search, or at a limited strength the level's search and choice.
SearchResult modern_move(const SearchLimits& limits);
// Before a bench search: the table allocated and every table emptied.
void prepare_modern_bench();
// A bench search to `depth` plies, nothing printed.
SearchResult modern_bench_search(int depth);

} // namespace tarvik
