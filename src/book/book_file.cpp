// Reading the book file: one line per slot, cut to 80 characters, at most 5000 lines.
#include <cstdlib>
#include <ctime>

#include "book/book.h"
#include "io/data_files.h"

namespace tarvik {

char book_lines[MAX_BOOK_LINES][BOOK_LINE_LENGTH + 1];
int book_line_count;
int (*book_random)() = std::rand;

namespace {

constexpr int END_OF_TEXT = 26; // Ctrl-Z ends a text file

} // namespace

void read_book(std::FILE* file) {
    int position = 0;
    bool held_cr = false;
    for (int c = std::fgetc(file); c != EOF && c != END_OF_TEXT; c = std::fgetc(file)) {
        if (book_line_count == MAX_BOOK_LINES)
            break;
        char* slot = book_lines[book_line_count];
        // A carriage return belongs to the line only when no line feed follows it.
        if (held_cr && c != '\n' && position < BOOK_LINE_LENGTH)
            slot[position++] = '\r';
        held_cr = c == '\r';
        if (held_cr)
            continue;
        if (c == '\n') {
            slot[position] = 0;
            ++book_line_count;
            position = 0;
        } else if (position < BOOK_LINE_LENGTH) {
            slot[position++] = static_cast<char>(c);
        }
    }
}

bool load_book() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::FILE* file = open_data_file(BOOK_FILE_NAME);
    if (file == nullptr)
        return false;
    read_book(file);
    std::fclose(file);
    return true;
}

} // namespace tarvik
