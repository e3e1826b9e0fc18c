// The evaluation's correction: it moves towards what deep searches find, never past its limit,
// and keeps arrangements of pawns apart.
#include <gtest/gtest.h>

#include <set>

#include "search/correction.h"

namespace tarvik {
namespace {

int corrected_after(int difference, int depth, int updates) {
    std::int16_t entry = 0;
    for (int i = 0; i < updates; ++i)
        learn_correction(entry, difference, depth);
    return corrected_eval(0, entry);
}

TEST(Correction, FollowsTheSearchesWithinItsLimit) {
    const struct {
        int difference, depth, updates, expected;
    } cases[] = {
        {30, 20, 200, 29},   // deep results: almost the whole difference
        {-30, 20, 200, -29}, // and the same below the evaluation
        {30, 0, 1, 0},       // one shallow result moves it hardly at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(corrected_after(c.difference, c.depth, c.updates), c.expected)
            << c.difference << " at depth " << c.depth << ", " << c.updates << " times";
    // Never past the limit, however far the searches find the evaluation off.
    for (const int sign : {1, -1}) {
        const int corrected = sign * corrected_after(sign * 500, 20, 400);
        EXPECT_LE(corrected, CORRECTION_LIMIT_CP);
        EXPECT_GE(corrected, CORRECTION_LIMIT_CP - 1);
    }
    // A deeper result weighs more.
    EXPECT_GT(corrected_after(40, 12, 4), corrected_after(40, 2, 4));
}

TEST(Correction, EntriesLieInTheTableAndTellPawnsApart) {
    std::set<int> entries;
    for (int file = 0; file < 8; ++file)
        for (int black_file = 0; black_file < 8; ++black_file) {
            const SquareSet white = SquareSet{1} << (8 + file);
            const SquareSet black = SquareSet{1} << (48 + black_file);
            const int index = correction_index(white, black);
            EXPECT_GE(index, 0);
            EXPECT_LT(index, CORRECTION_ENTRIES);
            entries.insert(index);
        }
    // 64 arrangements of one pawn each: a few may share an entry, most must not.
    EXPECT_GT(entries.size(), 56u);
    EXPECT_NE(correction_index(0, 0), correction_index(SquareSet{1} << 12, 0));
}

} // namespace
} // namespace tarvik
