// The session's clock, the platform code the search (through its clock hook) and the reports
// measure with.
#pragma once

namespace tarvik {

// The time now, in seconds with millisecond resolution, from a monotonic clock: durations are
// differences of two readings and never jump with the calendar.
double clock_seconds();

} // namespace tarvik
