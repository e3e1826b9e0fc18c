// Opening books in the Polyglot format, the one GUIs and users share: a file of 16-byte entries
// (position key, move, weight, learning data; big-endian), sorted by key, where a position's
// entries list the moves to play from it with their weights.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

namespace tarvik {

struct PolyglotEntry {
    std::uint64_t key;
    std::uint16_t move;   // to file, to rank, from file, from rank: 3 bits each; promotion above
    std::uint16_t weight; // how often the move is to be chosen, relative to the position's others
};

struct PolyglotBook {
    std::vector<PolyglotEntry> entries; // sorted by key
};

enum class BookRead {
    READ,
    MISSING,      // the file cannot be opened or read
    BAD_SIZE,     // its size is not a whole number of entries
    OUT_OF_ORDER, // its keys do not ascend
};

constexpr int POLYGLOT_ENTRY_BYTES = 16;

// --- Operations ---
// Reads the book at `path` into `book`; anything but READ leaves `book` empty.
BookRead read_polyglot_book(const char* path, PolyglotBook& book);
// What a failed read says, for the message that refuses the file.
const char* book_read_problem(BookRead read);
// A move of the book for `pos`, chosen at random in proportion to the weights among the
// position's entries that are legal moves; NO_MOVE when there is none. `draw` gives a
// non-negative pseudo-random number. The position is unchanged.
Move polyglot_move(const PolyglotBook& book, Position& pos, int (*draw)());

} // namespace tarvik
