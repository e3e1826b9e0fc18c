// One iteration at the root.
#pragma once

#include "search/search_api.h"

namespace tarvik {

extern int root_score;            // score of the best root move; -100000 until one completes
extern bool iteration_incomplete; // no root move of this iteration was searched to its end
extern int root_moves_searched;   // legal root moves of this iteration searched so far
extern RootEnding root_ending;    // the game's end the search has seen, NONE until one is seen

// Searches every legal root move to `depth` and returns the best (NO_MOVE when abandoned or
// when there is no legal move). Sets root_ending for mate and stalemate, reports new best moves.
Move search_root(int alpha, int beta, int depth);

} // namespace tarvik
