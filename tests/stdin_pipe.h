// Puts a pipe on standard input for the length of a test, so tests can play the interface's
// side of the input: write lines, leave them waiting, or end the input.
#pragma once

#include <string>

namespace tarvik_test {

class StdinPipe {
  public:
    StdinPipe();  // descriptor 0 becomes the read end of a fresh pipe
    ~StdinPipe(); // the old standard input comes back
    StdinPipe(const StdinPipe&) = delete;
    StdinPipe& operator=(const StdinPipe&) = delete;

    // Writes `text` in one write; it arrives as one piece for the reader's next raw read.
    void write(const std::string& text);
    // Closes the write end: the reader sees the end of its input.
    void close_input();
    // Bytes written but not yet read by anyone.
    int bytes_waiting() const;

  private:
    int saved_stdin = -1;
    int write_end = -1;
};

} // namespace tarvik_test
