// Counting the leaves of the legal move tree, for checking the rules and measuring their speed.
#pragma once

#include <cstdint>

namespace tarvik {

// Leaves of the legal move tree of the current position to `depth` plies, through the engine's
// own generate / make / legality / unmake path. The position is unchanged afterwards.
std::uint64_t perft(int depth);

// Called every PERFT_POLL_NODES inner nodes of a count when set (it may end the program);
// null for counts nothing may interrupt.
extern void (*perft_poll)();

} // namespace tarvik
