// The network EvalFile names, read whole when the option is set, and the choice of Evaluation.
#include "engine/network_option.h"

#include <memory>
#include <strings.h>

#include "eval/builtin_network.h"

namespace tarvik {

namespace {

std::unique_ptr<Network> network; // the network read from EvalFile, null for none
bool network_chosen = true;       // Evaluation is "network"

} // namespace

bool set_eval_file(const char* path, const char*& problem) {
    if (path[0] == 0) {
        network.reset();
        return true;
    }
    // Read into a network of its own: a refused file leaves the loaded one as it was.
    auto read = std::make_unique<Network>();
    const NetworkRead result = read_network(path, *read);
    problem = network_read_problem(result);
    if (result != NetworkRead::READ)
        return false;
    network = std::move(read);
    return true;
}

bool select_evaluation(const char* name) {
    if (strcasecmp(name, TAPERED_EVALUATION) == 0)
        network_chosen = false;
    else if (strcasecmp(name, NETWORK_EVALUATION) == 0)
        network_chosen = true;
    else
        return false;
    return true;
}

bool network_evaluation_chosen() {
    return network_chosen;
}

const Network* network_in_use() {
    return network != nullptr ? network.get() : builtin_network();
}

const char* network_kept() {
    return network != nullptr ? "the network loaded before stays in use"
                              : "the built-in network stays in use";
}

const Network* search_network() {
    return network_chosen ? network_in_use() : nullptr;
}

} // namespace tarvik
