// The network EvalFile names, read whole when the option is set.
#include "engine/network_option.h"

#include <memory>

namespace tarvik {

namespace {

std::unique_ptr<Network> network; // the loaded network, null for none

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

const Network* loaded_network() {
    return network.get();
}

} // namespace tarvik
