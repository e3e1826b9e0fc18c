// Counting the leaves of the legal move tree, for checking the rules and measuring their speed.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace tarvik {

// Leaves of the legal move tree of `pos` to `depth` plies, through the engine's
// own generate / make / legality / unmake path. The position is unchanged afterwards.
std::uint64_t perft(Position& pos, int depth);

// Called every PERFT_POLL_NODES inner nodes of a count when set (it may end the program);
// null for counts nothing may interrupt.
extern void (*perft_poll)();

} // namespace tarvik
