// A limited strength: how far a level's choice may stray from the best move, and how deep and
// wide it searches.
#include <gtest/gtest.h>

#include "engine/strength.h"

namespace tarvik {
namespace {

TEST(LevelChoice, StaysWithinTheLevelsError) {
    const RootLine lines[] = {{NO_MOVE, 100}, {NO_MOVE, 90}, {NO_MOVE, -50}, {NO_MOVE, -400}};
    const struct {
        int elo;
        double draw;
        int expected;
    } cases[] = {
        {STRENGTH_MAX_ELO, 0.0, 0},
        {STRENGTH_MAX_ELO, 0.99, 0}, // no error at the top
        {1800, 0.0, 0},
        {1800, 0.99, 1}, // 38 cp: the two best
        {STRENGTH_MIN_ELO, 0.0, 0},
        {STRENGTH_MIN_ELO, 0.5, 1}, // 300 cp: three of four
        {STRENGTH_MIN_ELO, 0.99, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(level_choice(lines, 4, c.elo, c.draw), c.expected) << c.elo << " " << c.draw;
    EXPECT_EQ(level_choice(lines, 1, STRENGTH_MIN_ELO, 0.99), 0);
}

TEST(LevelChoice, ErrorShrinksToNoneAtTheTop) {
    EXPECT_EQ(level_error_cp(STRENGTH_MIN_ELO), 300);
    EXPECT_EQ(level_error_cp(STRENGTH_MAX_ELO), 0);
    for (int elo = STRENGTH_MIN_ELO; elo < STRENGTH_MAX_ELO; elo += 100)
        EXPECT_GE(level_error_cp(elo), level_error_cp(elo + 100)) << elo;
    EXPECT_GT(level_error_cp(STRENGTH_DEFAULT_ELO), level_error_cp(2000));
}

TEST(LevelLimits, GrowWithTheLevelAndKeepALowerDepthGiven) {
    ASSERT_TRUE(set_strength_elo(STRENGTH_MIN_ELO));
    const SearchLimits weakest = level_limits({});
    ASSERT_TRUE(set_strength_elo(STRENGTH_MAX_ELO));
    const SearchLimits strongest = level_limits({});
    EXPECT_EQ(weakest.max_depth, 1);
    EXPECT_GT(strongest.max_depth, weakest.max_depth);
    EXPECT_GT(strongest.max_nodes, weakest.max_nodes);
    EXPECT_GT(weakest.lines, 1);
    SearchLimits shallow;
    shallow.max_depth = 3;
    EXPECT_EQ(level_limits(shallow).max_depth, 3);
    EXPECT_FALSE(set_strength_elo(STRENGTH_MIN_ELO - 1));
    EXPECT_FALSE(set_strength_elo(STRENGTH_MAX_ELO + 1));
    EXPECT_EQ(strength_elo(), STRENGTH_MAX_ELO);
    ASSERT_TRUE(set_strength_elo(STRENGTH_DEFAULT_ELO));
}

} // namespace
} // namespace tarvik
