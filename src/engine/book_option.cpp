// The Polyglot book the option BookFile names, read whole when the option is set.
#include "engine/book_option.h"

#include "board/position.h"
#include "book/book.h"
#include "book/polyglot.h"

namespace tarvik {

namespace {

PolyglotBook chosen_book;
bool chosen = false;

} // namespace

bool set_book_file(const char* path, const char*& problem) {
    chosen = false;
    chosen_book.entries.clear();
    if (path[0] == 0)
        return true;
    const BookRead read = read_polyglot_book(path, chosen_book);
    problem = book_read_problem(read);
    chosen = read == BookRead::READ;
    return chosen;
}

bool polyglot_book_chosen() {
    return chosen;
}

Move polyglot_book_move() {
    return chosen ? polyglot_move(chosen_book, position, book_random) : NO_MOVE;
}

} // namespace tarvik
