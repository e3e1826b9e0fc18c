// The line reader: raw reads on the descriptor, lines cut out of a fixed buffer, and a poll that
// tells without blocking whether input is waiting.
#include "io/line_reader.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/send.h"

namespace tarvik {

LineReader command_reader;

LineReader::LineReader() : source(stdin) {
    own_buffer[0] = 0;
}

LineReader::~LineReader() {
    if (source != stdin)
        std::fclose(source);
}

void LineReader::set_source(std::FILE* file) {
    if (source != stdin)
        std::fclose(source);
    source = file;
}

void LineReader::set_storage(char* storage, int size) {
    std::memcpy(storage, buffer, static_cast<std::size_t>(length) + 1);
    buffer = storage;
    capacity = size;
}

bool LineReader::take_dropped_line() {
    const bool was = dropped;
    dropped = false;
    return was;
}

bool LineReader::has_line() const {
    return std::memchr(buffer, '\n', length) != nullptr;
}

void LineReader::append(const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        char c = bytes[i];
        if (held_cr) {
            held_cr = false;
            if (c != '\n' && !discarding)
                buffer[length++] = '\r';
        }
        if (c == '\r') {
            held_cr = true;
            continue;
        }
        if (discarding) {
            discarding = c != '\n';
            continue;
        }
        buffer[length++] = c;
    }
    buffer[length] = 0;
}

void LineReader::drop_line() {
    length = 0;
    held_cr = false;
    discarding = true;
    dropped = true;
}

bool LineReader::fill() {
    // Room for the unfinished line's next characters and its line feed. A held carriage return
    // needs room only when no line feed follows: with no other room left, one byte decides.
    int space = capacity - 1 - length - held_cr;
    const bool deciding_cr = space == 0 && held_cr;
    if (deciding_cr) {
        space = 1;
    } else if (space <= 0) {
        // A buffer full of one unfinished line: that line is too long and is dropped whole.
        drop_line();
        space = capacity - 1;
    }
    // Raw reads stay small whatever the capacity.
    char bytes[LINE_SIZE];
    if (space > LINE_SIZE - 1)
        space = LINE_SIZE - 1;
    ssize_t got;
    do {
        got = ::read(fileno(source), bytes, static_cast<std::size_t>(space));
    } while (got < 0 && errno == EINTR);
    if (deciding_cr && got == 1 && bytes[0] != '\n')
        drop_line();

    if (got == 0) {
        // A last line without its line feed still counts as a line, from a file as from
        // standard input.
        if (length > 0 && !discarding) {
            append("\n", 1);
            return true;
        }
        if (source == stdin) {
            ended = true;
            return false;
        }
        length = 0;
        held_cr = discarding = false;
        set_source(stdin);
        return false;
    }
    if (got < 0) {
        send("ERROR!  input I/O stream is unreadable, exiting.\n");
        std::exit(1);
    }
    append(bytes, static_cast<int>(got));
    return true;
}

int LineReader::input_available() {
    if (has_line())
        return 1;
    return source_waiting();
}

bool LineReader::line_waiting(const char* text) {
    while (source == stdin && capacity - 1 - length - held_cr > 0 && source_waiting() != 0) {
        if (!fill())
            break;
    }
    const std::size_t size = std::strlen(text);
    const char* end = buffer + length;
    for (const char* start = buffer; start < end;) {
        const char* newline = static_cast<const char*>(
            std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        if (newline == nullptr)
            return false;
        if (static_cast<std::size_t>(newline - start) == size &&
            std::memcmp(start, text, size) == 0)
            return true;
        start = newline + 1;
    }
    return false;
}

int LineReader::source_waiting() {
    if (ended)
        return 0;
    int waiting = 0;
    if (::ioctl(fileno(source), FIONREAD, &waiting) != 0)
        return 1;
    if (waiting == 0) {
        // No bytes, yet readable: the input has ended, which the next read must learn.
        pollfd readable{fileno(source), POLLIN, 0};
        return ::poll(&readable, 1, 0) > 0 ? 1 : 0;
    }
    return waiting;
}

void LineReader::cut_line(char* line) {
    const char* newline = static_cast<const char*>(std::memchr(buffer, '\n', length));
    const int size = static_cast<int>(newline - buffer);
    std::memcpy(line, buffer, static_cast<std::size_t>(size));
    line[size] = 0;
    if (char* cr = std::strchr(line, '\r'))
        *cr = ' ';
    length -= size + 1;
    std::memmove(buffer, newline + 1, static_cast<std::size_t>(length));
    buffer[length] = 0;
}

int LineReader::read_line(ReadMode mode, char* line) {
    line[0] = 0;
    if (source != stdin) {
        while (!has_line()) {
            if (!fill())
                return 0;
        }
        cut_line(line);
        return 1;
    }
    if (!has_line()) {
        if (mode == BLOCKING) {
            while (!has_line()) {
                if (!fill())
                    return -1;
            }
        } else {
            if (input_available() == 0)
                return 0;
            if (!fill() || !has_line())
                return 0;
        }
    }
    cut_line(line);
    return 1;
}

} // namespace tarvik
