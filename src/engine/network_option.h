// The option EvalFile: the network file read, which changes only between searches.
#pragma once

#include "eval/network.h"

namespace tarvik {

// --- Operations ---
// Reads the network at `path`; an empty path unloads the network. False when the file cannot be
// used: the network loaded before, if any, stays in use and `problem` says why.
bool set_eval_file(const char* path, const char*& problem);
// The network read from EvalFile, null when none is.
const Network* loaded_network();

} // namespace tarvik
