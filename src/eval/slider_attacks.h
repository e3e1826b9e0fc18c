// The squares a bishop, rook or queen attacks, by bit (file + 8 * rank), from small tables: one
// multiplication gathers the occupancy of a line into a table index, so no ray is walked.
#pragma once

#include <cstdint>

#include "board/square_sets.h"

namespace tarvik {

struct SliderTables {
    SquareSet rank_line[64];     // by bit: the whole rank through it
    SquareSet diagonal[64];      // the a1-h8 direction
    SquareSet anti_diagonal[64]; // the h1-a8 direction
    // By file and by the occupancy of files b..g of a line with one square per file (bit n - 1
    // for file n): the files a slider on that file reaches, first piece included.
    std::uint8_t across[8][64];
    // By rank and by the occupancy index of the a-file (file_index): the a-file squares a
    // slider on that rank reaches, first piece included.
    SquareSet along_file[8][64];
};

constexpr SquareSet B_FILE = 0x0202020202020202ull;
constexpr SquareSet A_FILE = 0x0101010101010101ull;
constexpr SquareSet EVERY_RANK = 0x0101010101010101ull; // multiplying a byte copies it to each rank
constexpr SquareSet C2_H7 = 0x0080402010080400ull;

// The occupancy of files b..g of `line`, one square per file, as a 6-bit index: each square is
// carried to the top byte, above its file, and no two products meet.
constexpr int across_index(SquareSet occupied, SquareSet line) {
    return static_cast<int>(((occupied & line) * B_FILE) >> 58);
}

// The occupancy of ranks 2..7 of file `file` as a 6-bit index (rank 7 lowest).
constexpr int file_index(SquareSet occupied, int file) {
    return static_cast<int>((((occupied >> file) & A_FILE) * C2_H7) >> 58);
}

constexpr SliderTables make_slider_tables() {
    SliderTables t{};
    for (int b = 0; b < 64; ++b) {
        const int f = b % 8, r = b / 8;
        for (int x = 0; x < 8; ++x) {
            t.rank_line[b] |= SquareSet{1} << (x + 8 * r);
            const int up = r + (x - f), down = r - (x - f);
            if (up >= 0 && up < 8)
                t.diagonal[b] |= SquareSet{1} << (x + 8 * up);
            if (down >= 0 && down < 8)
                t.anti_diagonal[b] |= SquareSet{1} << (x + 8 * down);
        }
        t.diagonal[b] &= ~(SquareSet{1} << b);
        t.anti_diagonal[b] &= ~(SquareSet{1} << b);
        t.rank_line[b] &= ~(SquareSet{1} << b);
    }
    // Every occupancy of the six inner squares of a line, walked from each square outwards.
    for (int inner = 0; inner < 64; ++inner) {
        const int pieces = inner << 1; // bit n: a piece on file (or rank) n
        for (int from = 0; from < 8; ++from) {
            int reached = 0;
            for (int x = from + 1; x < 8; ++x) {
                reached |= 1 << x;
                if ((pieces >> x) & 1)
                    break;
            }
            for (int x = from - 1; x >= 0; --x) {
                reached |= 1 << x;
                if ((pieces >> x) & 1)
                    break;
            }
            t.across[from][inner] = static_cast<std::uint8_t>(reached);
            SquareSet file_pieces = 0, file_reached = 0;
            for (int x = 0; x < 8; ++x) {
                if ((pieces >> x) & 1)
                    file_pieces |= SquareSet{1} << (8 * x);
                if ((reached >> x) & 1)
                    file_reached |= SquareSet{1} << (8 * x);
            }
            t.along_file[from][file_index(file_pieces, 0)] = file_reached;
        }
    }
    return t;
}
inline constexpr SliderTables SLIDER_TABLES = make_slider_tables();

// The squares of `line` (through bit b, one square per file) a slider on b reaches.
inline SquareSet line_attacks(int b, SquareSet line, SquareSet occupied) {
    const SquareSet files = SLIDER_TABLES.across[b & 7][across_index(occupied, line)];
    return files * EVERY_RANK & line;
}

inline SquareSet bishop_attacks_of_bit(int b, SquareSet occupied) {
    return line_attacks(b, SLIDER_TABLES.diagonal[b], occupied) |
           line_attacks(b, SLIDER_TABLES.anti_diagonal[b], occupied);
}

inline SquareSet rook_attacks_of_bit(int b, SquareSet occupied) {
    const int file = b & 7;
    return line_attacks(b, SLIDER_TABLES.rank_line[b], occupied) |
           SLIDER_TABLES.along_file[b >> 3][file_index(occupied, file)] << file;
}

} // namespace tarvik
