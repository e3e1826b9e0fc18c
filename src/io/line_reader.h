// All input, the start-up file and standard input alike, arrives as lines through one reader.
#pragma once

#include <cstdio>

namespace tarvik {

constexpr int LINE_SIZE = 512; // line and buffer capacity, terminator included
// The capacity a UCI session reads with: 256 KiB, so a line may hold 262,142 characters besides
// its line feed; a move list of the longest recorded game with a FEN takes about 12 KB.
constexpr int LONG_LINE_SIZE = 256 * 1024;

enum ReadMode { POLLING = 0, BLOCKING = 1 };

class LineReader {
  public:
    LineReader();
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Reads from `file` from now on, closing the current source unless it is standard input.
    void set_source(std::FILE* file);
    // Buffers lines in `storage` (`size` bytes, owned by the caller for the reader's life) from
    // now on, so that lines of up to `size` - 2 characters are read; what is buffered moves there.
    void set_storage(char* storage, int size);
    // Delivers the next line, without its line feed, into `line`, which has the capacity of the
    // buffer: LINE_SIZE, or the size given to set_storage. A line that does not fit with its line
    // feed and the terminator is dropped whole.
    // 1: a line; 0: polling and no whole line yet, or a file source ended (reading then goes on
    // from standard input); -1: blocking and standard input ended.
    int read_line(ReadMode mode, char* line);
    // Nonzero when a whole line is buffered or standard input has bytes waiting; never blocks.
    int input_available();
    // Takes in what standard input has waiting, without blocking and as far as the buffer has
    // room, and tells whether a whole line equal to `text` is among the lines not yet delivered.
    bool line_waiting(const char* text);
    // True once standard input has reported its end.
    bool input_ended() const { return ended; }
    // True while lines come from a file attached with set_source.
    bool reading_file() const { return source != stdin; }
    // True when a line too long for the buffer was dropped since the last call.
    bool take_dropped_line();

  private:
    // One raw read appended to the buffer; false at the end of the source.
    bool fill();
    // Appends raw bytes: drops a carriage return that comes right before a line feed and
    // discards lines too long for the buffer, up to their line feed.
    void append(const char* bytes, int count);
    // Nonzero when the source has bytes waiting or has ended unnoticed; never blocks.
    int source_waiting();
    // Forgets the unfinished line, which is too long, and skips the rest of it.
    void drop_line();
    bool has_line() const;
    void cut_line(char* line);

    std::FILE* source;
    char own_buffer[LINE_SIZE];
    char* buffer = own_buffer; // own_buffer, or the storage given to set_storage
    int capacity = LINE_SIZE;
    int length = 0;
    bool held_cr = false;    // a carriage return ended the last read; its fate waits on the next
    bool discarding = false; // inside a line too long for the buffer
    bool ended = false;
    bool dropped = false; // a line was dropped since take_dropped_line last asked
};

extern LineReader command_reader; // the program's only reader

} // namespace tarvik
