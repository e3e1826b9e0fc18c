// The network built into the program from data/tarvik.nnue: the one the modern search
// evaluates with when no EvalFile names another.
#pragma once

#include "eval/network.h"

namespace tarvik {

// The built-in network, read from its bytes at the first call; null only for a program built
// from a file that is not a network it reads.
const Network* builtin_network();

} // namespace tarvik
