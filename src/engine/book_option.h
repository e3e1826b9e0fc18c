// The option BookFile: a Polyglot book played from in place of the built-in text book.
#pragma once

#include "board/types.h"

namespace tarvik {

// Reads the Polyglot book at `path`; an empty path goes back to the built-in book. False when
// the file cannot be used: the built-in book is then played from, and `problem` says why.
bool set_book_file(const char* path, const char*& problem);
// Whether a Polyglot book replaces the built-in one.
bool polyglot_book_chosen();
// The Polyglot book's move for the current position, NO_MOVE when it has none.
Move polyglot_book_move();

} // namespace tarvik
