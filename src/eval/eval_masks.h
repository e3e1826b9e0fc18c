// Square sets the tapered evaluation reads: files, their neighbours, and what lies ahead of a
// square for each side. Bits run file + 8 * rank, as in board/square_sets.h.
#pragma once

#include <algorithm>

#include "board/square_sets.h"

namespace tarvik {

struct EvalMasks {
    SquareSet file[8];
    SquareSet adjacent_files[8];
    SquareSet ahead[2][64];           // by side and bit: the squares in front on the same file
    SquareSet passed_span[2][64];     // the squares in front on the same and the adjacent files
    SquareSet behind_or_level[2][64]; // adjacent files, same rank and behind: possible support
};

constexpr EvalMasks make_eval_masks() {
    EvalMasks m{};
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r)
            m.file[f] |= SquareSet{1} << (f + 8 * r);
    for (int f = 0; f < 8; ++f)
        m.adjacent_files[f] = (f > 0 ? m.file[f - 1] : 0) | (f < 7 ? m.file[f + 1] : 0);
    for (int b = 0; b < 64; ++b) {
        const int f = b % 8, r = b / 8;
        for (int rank = 0; rank < 8; ++rank) {
            const SquareSet row = SquareSet{0xFF} << (8 * rank);
            if (rank > r) {
                m.ahead[WHITE][b] |= row & m.file[f];
                m.passed_span[WHITE][b] |= row & (m.file[f] | m.adjacent_files[f]);
            }
            if (rank < r) {
                m.ahead[BLACK][b] |= row & m.file[f];
                m.passed_span[BLACK][b] |= row & (m.file[f] | m.adjacent_files[f]);
            }
            if (rank <= r)
                m.behind_or_level[WHITE][b] |= row & m.adjacent_files[f];
            if (rank >= r)
                m.behind_or_level[BLACK][b] |= row & m.adjacent_files[f];
        }
    }
    return m;
}
inline constexpr EvalMasks EVAL_MASKS = make_eval_masks();

// The number of squares in a set, without a library call on machines lacking a count instruction.
inline int count_squares(SquareSet set) {
    set -= (set >> 1) & 0x5555555555555555ull;
    set = (set & 0x3333333333333333ull) + ((set >> 2) & 0x3333333333333333ull);
    set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((set * 0x0101010101010101ull) >> 56);
}

// The king's distance between two squares given as bits: the larger of the file and rank gaps.
inline int bit_distance(int a, int b) {
    const int files = (a & 7) - (b & 7), ranks = (a >> 3) - (b >> 3);
    return std::max(files < 0 ? -files : files, ranks < 0 ? -ranks : ranks);
}

// The bit of a mailbox square.
inline int bit_of(Square sq) {
    return file_of(sq) + 8 * rank_of(sq);
}

// The squares the pawns of `side` attack.
inline SquareSet pawn_attacks(SquareSet pawns, int side) {
    const SquareSet not_a = ~EVAL_MASKS.file[0], not_h = ~EVAL_MASKS.file[7];
    return side == WHITE ? ((pawns & not_a) << 7) | ((pawns & not_h) << 9)
                         : ((pawns & not_a) >> 9) | ((pawns & not_h) >> 7);
}

// A rank counted from the side's own back rank, 0..7, of a bit 0..63.
constexpr int relative_rank(int bit, int side) {
    return side == WHITE ? bit >> 3 : (bit >> 3) ^ 7;
}

} // namespace tarvik
