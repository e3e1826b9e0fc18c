// The modern search's constants that a tuner may change. In a normal build each is a constant.
// In a tuning build (CMake option TARVIK_SEARCH_TUNING) each is a variable that the UCI option
// of its name sets between searches, so that a tuner can play games with other values.
#pragma once

namespace tarvik {

struct Tunable {
    const char* name;
    int* value;
    int initial, low, high;
};

// The tunables of a tuning build, none in a normal build; `count` gets their number.
const Tunable* tunables(int& count);
// Sets the tunable `name` (compared without case) to `value`; false when there is no such
// tunable or the value lies outside its range.
bool set_tunable(const char* name, long value);

#ifdef TARVIK_SEARCH_TUNING
// Lists a tunable; a tuning build's tunables are listed while the program starts.
bool list_tunable(const char* name, int* value, int low, int high);
#define TARVIK_TUNABLE(name, value, low, high)                                                     \
    int name = value;                                                                              \
    [[maybe_unused]] const bool name##_listed = list_tunable(#name, &name, low, high)
#else
#define TARVIK_TUNABLE(name, value, low, high) constexpr int name = value
#endif

} // namespace tarvik
