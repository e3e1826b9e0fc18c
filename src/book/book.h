// The opening book: lines of coordinate moves from the initial position, read once at start-up.
#pragma once

#include <cstdio>

#include "board/types.h"

namespace tarvik {

constexpr int MAX_BOOK_LINES = 5000;
constexpr int BOOK_LINE_LENGTH = 80; // characters stored of a line (20 moves)

extern char book_lines[MAX_BOOK_LINES][BOOK_LINE_LENGTH + 1]; // the stored lines, in file order
extern int book_line_count;                                   // lines stored
extern int (*book_random)(); // the pseudo-random draw of the book's choices (tests replace it)

// Seeds the random generator with the time, then reads the book file; false when there is none.
bool load_book();
// Reads book lines from an open file into the table (at most 5000 lines of 80 characters).
void read_book(std::FILE* file);
// The engine's book move for the game so far: a fixed first move on the game's first ply, else
// a legal move continuing a matching line, weighted by the lines behind it; NO_MOVE when none.
Move choose_book_move();

} // namespace tarvik
