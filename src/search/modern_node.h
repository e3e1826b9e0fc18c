// The modern search's node search and its table of late-move reductions, which the iterative
// deepening drives.
#pragma once

#include "search/modern_search.h"

namespace tarvik {

constexpr int INFINITE = MATE_SCORE + 1; // beyond every score
constexpr int DRAW_SCORE = 0;

// The principal variation search of t.pos, at ply t.pos.ply of the line, to `depth` plies within
// (alpha, beta); `cut_node` when the node is expected to fail high. At the root (ply 1) each move
// that raises alpha becomes t.root_best, with its score in t.root_best_score and its line in
// t.pv[1]. A stopped search unwinds with a score of no meaning.
int search_node(SearchThread& t, int alpha, int beta, int depth, bool cut_node);
// Fills t.reductions from the late-move reduction constants.
void init_reductions(SearchThread& t);

} // namespace tarvik
