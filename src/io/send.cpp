// Output: every line is flushed as soon as it is written, so the interface sees it at once.
#include "io/send.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvik {

namespace {

bool holding;
std::string held_text;

void release_at_exit() {
    release_output(true);
}

} // namespace

void send(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (holding) {
        char line[4096];
        std::vsnprintf(line, sizeof line, format, args);
        held_text += line;
    } else {
        std::vfprintf(stdout, format, args);
        std::fflush(stdout);
    }
    va_end(args);
}

void hold_output() {
    static bool registered = false;
    if (!registered)
        std::atexit(release_at_exit);
    registered = true;
    holding = true;
}

void release_output(bool write) {
    if (!holding)
        return;
    holding = false;
    if (write && !held_text.empty()) {
        std::fputs(held_text.c_str(), stdout);
        std::fflush(stdout);
    }
    held_text.clear();
}

} // namespace tarvik
