// Polyglot books: the weighted choice among a position's legal entries, castling written as the
// king taking its rook, and the files refused for their shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "board_state.h"
#include "book/polyglot.h"

using namespace tarvik_test;

namespace {

constexpr std::uint64_t INITIAL_KEY = 0x463b96181691fc9c;

// A book move as the format writes it, from coordinates ("e2e4"), promotion code 0.
std::uint16_t book_move(const char* text) {
    const int from_file = text[0] - 'a', from_rank = text[1] - '1';
    const int to_file = text[2] - 'a', to_rank = text[3] - '1';
    return static_cast<std::uint16_t>(to_file | to_rank << 3 | from_file << 6 | from_rank << 9);
}

struct RawEntry {
    std::uint64_t key;
    std::uint16_t move;
    std::uint16_t weight;
};

// Writes the entries big-endian into a temporary file, with `extra` bytes after them.
std::string write_book(const std::vector<RawEntry>& entries, int extra = 0) {
    char path[] = "/tmp/tarvik-book-XXXXXX";
    const int fd = mkstemp(path);
    std::FILE* file = fdopen(fd, "wb");
    for (const RawEntry& e : entries) {
        unsigned char bytes[POLYGLOT_ENTRY_BYTES] = {};
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(e.key >> (56 - 8 * i));
        bytes[8] = static_cast<unsigned char>(e.move >> 8);
        bytes[9] = static_cast<unsigned char>(e.move);
        bytes[10] = static_cast<unsigned char>(e.weight >> 8);
        bytes[11] = static_cast<unsigned char>(e.weight);
        std::fwrite(bytes, 1, sizeof bytes, file);
    }
    for (int i = 0; i < extra; ++i)
        std::fputc(0, file);
    std::fclose(file);
    return path;
}

int next_draw;
int fixed_draw() {
    return next_draw;
}

std::string chosen(const PolyglotBook& book, int draw) {
    next_draw = draw;
    const Move move = polyglot_move(book, position, fixed_draw);
    if (move.from == 0)
        return "none";
    char text[MOVE_TEXT_LENGTH];
    format_move(move, text);
    return text;
}

} // namespace

// Draws 0..2 of a total weight of 4 take e2e4 (weight 3), draw 3 takes d2d4; an illegal entry
// and one of weight 0 are never chosen; a position the book does not hold has no move.
TEST(PolyglotBook, ChoosesLegalEntriesByWeight) {
    const std::string path = write_book({{INITIAL_KEY - 1, book_move("a2a3"), 9},
                                         {INITIAL_KEY, book_move("e2e4"), 3},
                                         {INITIAL_KEY, book_move("e2e5"), 100},
                                         {INITIAL_KEY, book_move("g1f3"), 0},
                                         {INITIAL_KEY, book_move("d2d4"), 1}});
    PolyglotBook book;
    ASSERT_EQ(read_polyglot_book(path.c_str(), book), BookRead::READ);
    std::remove(path.c_str());
    set_initial_position(false);
    const BoardState before = capture_state();
    EXPECT_EQ(chosen(book, 0), "e2e4");
    EXPECT_EQ(chosen(book, 2), "e2e4");
    EXPECT_EQ(chosen(book, 3), "d2d4");
    EXPECT_EQ(chosen(book, 7), "d2d4");
    EXPECT_EQ(first_difference(before, capture_state()), "");
    play("e2e4");
    EXPECT_EQ(chosen(book, 0), "none");
}

// The book writes castling as e1h1 and e8a8; the engine plays the king's step.
TEST(PolyglotBook, CastlingIsTheKingsStep) {
    load_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
    const std::uint64_t white = position_key(position);
    load_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1");
    const std::uint64_t black = position_key(position);
    std::vector<RawEntry> entries = {{white, book_move("e1h1"), 1}, {black, book_move("e8a8"), 1}};
    if (black < white)
        std::swap(entries[0], entries[1]);
    const std::string path = write_book(entries);
    PolyglotBook book;
    ASSERT_EQ(read_polyglot_book(path.c_str(), book), BookRead::READ);
    std::remove(path.c_str());
    EXPECT_EQ(chosen(book, 0), "e8c8");
    load_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
    EXPECT_EQ(chosen(book, 0), "e1g1");
}

// A file that is missing, not a whole number of entries or out of key order is refused, and
// the book stays empty.
TEST(PolyglotBook, MalformedFilesAreRefused) {
    const std::vector<RawEntry> sorted = {{1, book_move("e2e4"), 1}, {2, book_move("d2d4"), 1}};
    const std::vector<RawEntry> unsorted = {{2, book_move("e2e4"), 1}, {1, book_move("d2d4"), 1}};
    const struct {
        const char* name;
        std::string path;
        BookRead expected;
    } cases[] = {
        {"missing", "/nonexistent/book.bin", BookRead::MISSING},
        {"a byte too many", write_book(sorted, 1), BookRead::BAD_SIZE},
        {"out of order", write_book(unsorted), BookRead::OUT_OF_ORDER},
        {"empty", write_book({}), BookRead::READ},
    };
    for (const auto& c : cases) {
        PolyglotBook book;
        book.entries.push_back({9, 0, 1});
        EXPECT_EQ(read_polyglot_book(c.path.c_str(), book), c.expected) << c.name;
        EXPECT_TRUE(book.entries.empty()) << c.name;
        EXPECT_NE(book_read_problem(c.expected) == std::string(""), c.expected != BookRead::READ)
            << c.name;
        std::remove(c.path.c_str());
    }
}
