// The options EvalFile (a network file read in place of the built-in network) and Evaluation
// (which evaluation the modern search uses: the tapered one or the network). Both change only
// between searches.
#pragma once

#include "eval/network.h"

namespace tarvik {

// The option Evaluation's values, as the protocols show them.
constexpr const char* TAPERED_EVALUATION = "tapered";
constexpr const char* NETWORK_EVALUATION = "network";

// --- Operations ---
// Reads the network at `path`; an empty path goes back to the built-in network. False when the
// file cannot be used: the network in use stays and `problem` says why.
bool set_eval_file(const char* path, const char*& problem);
// The option Evaluation: "tapered" or "network" (in any case); false, nothing changed, for any
// other text.
bool select_evaluation(const char* name);
// Whether the option Evaluation names the network.
bool network_evaluation_chosen();
// The network read from EvalFile, else the built-in one.
const Network* network_in_use();
// What a refused EvalFile leaves in use, for the message that refuses it.
const char* network_kept();
// The network the modern search evaluates with: the one in use when Evaluation names it, else
// null (the tapered evaluation).
const Network* search_network();

} // namespace tarvik
