// The session's clock: a monotonic clock in milliseconds, for xboard and UCI alike.
#include "io/time_source.h"

#include <chrono>

namespace tarvik {

double clock_seconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::milliseconds>(since).count()) /
           1000.0;
}

} // namespace tarvik
