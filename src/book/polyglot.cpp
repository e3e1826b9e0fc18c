// Reading a Polyglot book whole, checking its shape, and choosing among a position's moves by
// their weights.
#include "book/polyglot.h"

#include <algorithm>
#include <cstdio>

#include "board/legal_moves.h"
#include "board/zobrist.h"

namespace tarvik {

namespace {

constexpr char PROMOTION_LETTERS[] = " nbrq"; // the book's promotion codes 1..4

// The big-endian number in the first `count` bytes.
std::uint64_t big_endian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The coordinate text of a book move in `pos`. The book writes castling as the king taking its
// own rook (e1h1), as the engine does in Chess960; in normal chess its text is the king's
// two-square step (e1g1).
void move_text(std::uint16_t move, const Position& pos, char* text) {
    const int to_file = move & 7, to_rank = move >> 3 & 7;
    const int from_file = move >> 6 & 7, from_rank = move >> 9 & 7;
    const int promotion = move >> 12 & 7;
    int target_file = to_file;
    const Piece mover = pos.board[make_square(from_file, from_rank)];
    if (!chess960 && (mover == W_KING || mover == B_KING) && from_file == 4 &&
        from_rank == to_rank && (to_file == 0 || to_file == 7))
        target_file = to_file == 7 ? 6 : 2;
    text[0] = static_cast<char>('a' + from_file);
    text[1] = static_cast<char>('1' + from_rank);
    text[2] = static_cast<char>('a' + target_file);
    text[3] = static_cast<char>('1' + to_rank);
    text[4] = promotion >= 1 && promotion <= 4 ? PROMOTION_LETTERS[promotion] : 0;
    text[5] = 0;
}

} // namespace

BookRead read_polyglot_book(const char* path, PolyglotBook& book) {
    book.entries.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return BookRead::MISSING;
    BookRead read = BookRead::READ;
    unsigned char bytes[POLYGLOT_ENTRY_BYTES];
    for (;;) {
        const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
        if (got == 0)
            break;
        if (got < sizeof bytes) {
            read = BookRead::BAD_SIZE;
            break;
        }
        const PolyglotEntry entry{big_endian(bytes, 8),
                                  static_cast<std::uint16_t>(big_endian(bytes + 8, 2)),
                                  static_cast<std::uint16_t>(big_endian(bytes + 10, 2))};
        if (!book.entries.empty() && entry.key < book.entries.back().key) {
            read = BookRead::OUT_OF_ORDER;
            break;
        }
        book.entries.push_back(entry);
    }
    if (std::ferror(file))
        read = BookRead::MISSING;
    std::fclose(file);
    if (read != BookRead::READ)
        book.entries.clear();
    return read;
}

const char* book_read_problem(BookRead read) {
    switch (read) {
    case BookRead::READ:
        break;
    case BookRead::MISSING:
        return "it cannot be read";
    case BookRead::BAD_SIZE:
        return "its size is not a multiple of 16 bytes";
    case BookRead::OUT_OF_ORDER:
        return "its entries are not sorted by key";
    }
    return "";
}

Move polyglot_move(const PolyglotBook& book, Position& pos, int (*draw)()) {
    const std::uint64_t key = position_key(pos);
    const auto first = std::lower_bound(
        book.entries.begin(), book.entries.end(), key,
        [](const PolyglotEntry& entry, std::uint64_t wanted) { return entry.key < wanted; });
    Move moves[MAX_MOVES];
    int weights[MAX_MOVES];
    int count = 0, total = 0;
    for (auto entry = first; entry != book.entries.end() && entry->key == key; ++entry) {
        char text[6];
        move_text(entry->move, pos, text);
        if (entry->weight > 0 && count < MAX_MOVES && find_legal_move(pos, text, moves[count])) {
            weights[count++] = entry->weight;
            total += entry->weight;
        }
    }
    if (total == 0)
        return NO_MOVE;
    int pick = draw() % total;
    for (int i = 0; i < count; ++i) {
        if (pick < weights[i])
            return moves[i];
        pick -= weights[i];
    }
    return NO_MOVE;
}

} // namespace tarvik
