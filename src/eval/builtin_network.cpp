// The built-in network's bytes are the network file itself, checked as any file is.
#include "eval/builtin_network.h"

#include <memory>

#include "builtin_network_bytes.h"

namespace tarvik {

const Network* builtin_network() {
    static const std::unique_ptr<Network> net = [] {
        auto read = std::make_unique<Network>();
        if (read_network_bytes(BUILTIN_NETWORK_BYTES, sizeof BUILTIN_NETWORK_BYTES, *read) !=
            NetworkRead::READ)
            read.reset();
        return read;
    }();
    return net.get();
}

} // namespace tarvik
