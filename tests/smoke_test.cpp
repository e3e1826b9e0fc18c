/*
 * Checks move generation against the well-known leaf counts from the starting position.
 */
#include <gtest/gtest.h>

#include "board/perft.h"
#include "board/position.h"

using namespace tarvik;

TEST(Smoke, InitialPerft) {
    set_initial_position(false);
    EXPECT_EQ(perft(1), 20u);
    EXPECT_EQ(perft(3), 8902u);
}
