// The session's clock: the calendar clock for xboard, a monotonic clock for UCI, whose GUIs
// count milliseconds.
#include "engine/time_source.h"

#include <chrono>
#include <ctime>

namespace tarvik {

bool millisecond_clock;

double clock_seconds() {
    if (!millisecond_clock)
        return static_cast<double>(std::time(nullptr));
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::milliseconds>(since).count()) /
           1000.0;
}

} // namespace tarvik
