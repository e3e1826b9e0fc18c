// All input, the start-up file and standard input alike, arrives as lines through one reader.
#pragma once

#include <cstdio>

namespace tarvik {

constexpr int LINE_SIZE = 512; // line and buffer capacity, terminator included

enum ReadMode { POLLING = 0, BLOCKING = 1 };

class LineReader {
  public:
    LineReader();
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Reads from `file` from now on, closing the current source unless it is standard input.
    void set_source(std::FILE* file);
    // Delivers the next line, without its line feed, into `line` (LINE_SIZE characters).
    // 1: a line; 0: polling and no whole line yet, or a file source ended (reading then goes on
    // from standard input); -1: blocking and standard input ended.
    int read_line(ReadMode mode, char* line);
    // Nonzero when a whole line is buffered or standard input has bytes waiting; never blocks.
    int input_available();
    // True once standard input has reported its end.
    bool input_ended() const { return ended; }

  private:
    // One raw read appended to the buffer; false at the end of the source.
    bool fill();
    // Appends raw bytes: drops a carriage return that comes right before a line feed and
    // discards lines too long for the buffer, up to their line feed.
    void append(const char* bytes, int count);
    bool has_line() const;
    void cut_line(char* line);

    std::FILE* source;
    char buffer[LINE_SIZE];
    int length = 0;
    bool held_cr = false;    // a carriage return ended the last read; its fate waits on the next
    bool discarding = false; // inside a line too long for the buffer
    bool ended = false;
};

extern LineReader command_reader; // the program's only reader

} // namespace tarvik
