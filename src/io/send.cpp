// Output: every line is flushed as soon as it is written, so the interface sees it at once.
#include "io/send.h"

#include <cstdarg>
#include <cstdio>

namespace tarvik {

void send(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

} // namespace tarvik
