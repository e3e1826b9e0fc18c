// Standard input replaced by a pipe that the test writes to.
#include "stdin_pipe.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace tarvik_test {

// Swaps descriptor 0 for the read end of a new pipe and keeps a duplicate of the old one, which
// the destructor puts back after closing the write end.
StdinPipe::StdinPipe() {
    int ends[2];
    if (::pipe(ends) != 0)
        std::abort();
    saved_stdin = ::dup(0);
    ::dup2(ends[0], 0);
    ::close(ends[0]);
    write_end = ends[1];
}

StdinPipe::~StdinPipe() {
    close_input();
    ::dup2(saved_stdin, 0);
    ::close(saved_stdin);
}

void StdinPipe::write(const std::string& text) {
    if (::write(write_end, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::abort();
}

void StdinPipe::close_input() {
    if (write_end >= 0)
        ::close(write_end);
    // With -1 stored, a later call, such as the destructor's, skips the close.
    write_end = -1;
}

int StdinPipe::bytes_waiting() const {
    int waiting = 0;
    ::ioctl(0, FIONREAD, &waiting);
    return waiting;
}

} // namespace tarvik_test
