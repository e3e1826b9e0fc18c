// The options EvalFile (the network file read) and Evaluation (which evaluation the modern
// search uses: the tapered one or the network). Both change only between searches.
#pragma once

#include "eval/network.h"

namespace tarvik {

// The option Evaluation's values, as the protocols show them.
constexpr const char* TAPERED_EVALUATION = "tapered";
constexpr const char* NETWORK_EVALUATION = "network";

// --- Operations ---
// Reads the network at `path`; an empty path unloads the network. False when the file cannot be
// used: the network loaded before, if any, stays in use and `problem` says why.
bool set_eval_file(const char* path, const char*& problem);
// The option Evaluation: "tapered" or "network" (in any case); false, nothing changed, for any
// other text.
bool select_evaluation(const char* name);
// Whether the option Evaluation names the network.
bool network_evaluation_chosen();
// The network read from EvalFile, null when none is.
const Network* loaded_network();
// The network the modern search evaluates with: the loaded one when Evaluation names it, else
// null (the tapered evaluation).
const Network* search_network();

} // namespace tarvik
