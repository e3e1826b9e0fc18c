// The one way output leaves the engine.
#pragma once

namespace tarvik {

// Formats like printf onto standard output and flushes at once.
[[gnu::format(printf, 1, 2)]] void send(const char* format, ...);
// From now on send keeps its text instead of writing it (start-up, until the first input line
// shows which protocol the interface speaks). Kept text is written if the program exits first.
void hold_output();
// Ends holding: writes the kept text when `write` is true, drops it otherwise.
void release_output(bool write);

} // namespace tarvik
