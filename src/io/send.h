// The one way output leaves the engine.
#pragma once

namespace tarvik {

// Formats like printf onto standard output and flushes at once.
[[gnu::format(printf, 1, 2)]] void send(const char* format, ...);

} // namespace tarvik
