// The UCI allotment: the time left over the moves to go, part of the increment, the GUI's
// reserve, a share of the clock at most, and never nothing.
#include <gtest/gtest.h>

#include "engine/uci_time.h"

using tarvik::uci_move_seconds;

namespace {

struct AllotmentCase {
    const char* name;
    double time_left, increment;
    long moves_to_go;
    double seconds;
};

} // namespace

TEST(UciTime, Allotments) {
    const AllotmentCase cases[] = {
        {"40 moves in 20 s", 20, 0, 40, 19.95 / 40},
        {"20 moves in 20 s", 20, 0, 20, 19.95 / 20},
        {"the rest of the game", 20, 0, 0, 19.95 / 30},
        {"10 s + 0.1 s", 10, 0.1, 0, 9.95 / 30 + 0.075},
        {"low clock with increment", 0.3, 0.1, 0, 0.25 / 30 + 0.075},
        {"the clock's share caps the increment", 0.1, 0.1, 0, 0.025},
        {"last move of a control", 5, 0, 1, 4.95 / 2},
        {"less than the reserve", 0.03, 0, 0, 0.005},
        {"no time at all", 0, 0, 40, 0.005},
    };
    for (const AllotmentCase& c : cases)
        EXPECT_NEAR(uci_move_seconds(c.time_left, c.increment, c.moves_to_go), c.seconds, 1e-9)
            << c.name;
}

// Whatever the clock, the move gets some time and never more than the clock holds.
TEST(UciTime, NeverNothingNeverTheWholeClock) {
    for (double time_left : {0.0, 0.01, 0.05, 0.2, 1.0, 60.0, 3600.0}) {
        for (double increment : {0.0, 0.01, 0.1, 2.0, 30.0}) {
            for (long moves : {0L, 1L, 2L, 40L, 1000L}) {
                const double seconds = uci_move_seconds(time_left, increment, moves);
                EXPECT_GT(seconds, 0) << time_left << " " << increment << " " << moves;
                if (time_left > 0.1) {
                    EXPECT_LT(seconds, time_left) << time_left << " " << increment << " " << moves;
                }
            }
        }
    }
}
