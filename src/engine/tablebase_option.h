// The options of the Syzygy tables: SyzygyPath (xboard's "egtpath syzygy"), SyzygyProbeDepth and
// Syzygy50MoveRule, offered only by a build that reads the tables.
#pragma once

#include "search/search_api.h"

namespace tarvik {

// Loads the tables of `path` (directories separated by ':'; empty or "<empty>": none). False
// when the path cannot be used: the engine then plays without tables, and `problem` says why.
bool set_syzygy_path(const char* path, const char*& problem);
// The option SyzygyProbeDepth, 1..MAX_TABLE_PROBE_DEPTH plies; false outside.
bool set_syzygy_probe_depth(long plies);
// The option Syzygy50MoveRule.
void set_syzygy_fifty_move_rule(bool on);
// What the options say, for the modern search's limits.
TableRules syzygy_rules();

} // namespace tarvik
