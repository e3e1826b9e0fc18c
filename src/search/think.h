// The search's entry point: iterative deepening within the limits it is given.
#pragma once

#include "search/search_api.h"

namespace tarvik {

constexpr int MAX_SEARCH_DEPTH = 30;

extern long nodes;          // positions searched in the current search
extern int iteration_depth; // depth of the current iteration

// Resets the per-search counters: nodes, ply, iteration_depth and root_moves_searched. think()
// starts with it; a caller that reports on a search it does not run calls it too.
void reset_search_counters();
// Chooses the move of side_to_move by iterative deepening: the best move of the last adopted
// iteration, NO_MOVE when abandoned or when there is no legal move. Clears the stop and abandon
// flags first; reports through the hooks; the position is as before when it returns.
SearchResult think(const SearchLimits& limits, const SearchHooks& hooks);

} // namespace tarvik
