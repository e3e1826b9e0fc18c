// The search's entry point: book first, then iterative deepening within the allotted time.
#pragma once

#include "board/types.h"

namespace tarvik {

constexpr int MAX_SEARCH_DEPTH = 30;

// Chooses the engine's move for side_to_move: a book move, the best move of the last adopted
// iteration, or NO_MOVE when abandoned (abort_search) or when there is no legal move.
Move think();

} // namespace tarvik
