// The clock the search and the reports measure with.
#pragma once

namespace tarvik {

extern bool millisecond_clock; // UCI sessions measure in monotonic milliseconds; set once

// The time now, in seconds: whole calendar seconds for xboard (so every duration is a whole
// number of seconds), monotonic milliseconds / 1000 when millisecond_clock is set.
double clock_seconds();

} // namespace tarvik
