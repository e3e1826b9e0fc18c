// Time allocation: the seconds one search may take under each kind of control, and what it does
// to the bank of saved seconds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clock.h"
#include "engine/commands.h"

#include "board_state.h"

using namespace tarvik;

namespace {

constexpr double SAME_AS_ALLOTMENT = -1e9;

struct AllocationCase {
    const char* name;
    long moves;
    double base;
    double inc;
    double engine;
    double opponent;
    double bank;
    double allotment;                   // expected
    double bank_after;                  // expected
    bool gui = true;                    // xboard_mode
    double formula = SAME_AS_ALLOTMENT; // expected result of the rule itself, before floor and cap
};

class Clock : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        xboard_mode = true;
    }
};

TEST_F(Clock, AllocatesTime) {
    const double third = 1.0 / 3.0;
    const std::vector<AllocationCase> cases = {
        // 40 moves in 5 minutes: 6.5 s, plus two thirds of a bank of at least a second.
        {"conventional, empty bank", 40, 5, 0, 300, 300, 0, 6.5, 0},
        {"conventional, bank below a second", 40, 5, 0, 300, 300, 0.9, 6.5, 0.9},
        {"conventional, bank of one second", 40, 5, 0, 300, 300, 1, 6.5 + 2 * third, third},
        {"conventional, bank of three seconds", 40, 5, 0, 300, 300, 3, 8.5, 1},
        {"conventional, overspent bank", 40, 5, 0, 300, 300, -4, 6.5, -4},
        {"conventional ignores the clocks", 40, 5, 0, 20, 300, 0, 6.5, 0},
        {"conventional with no base time", 40, 0, 0, 300, 300, 0, 0, 0, true, -1},
        // Under a second a move: half of the control's time per move.
        {"level 40 0:20 0", 40, 20.0 / 60, 0, 20, 20, 0, 0.25, 0, true, -0.5},
        {"level 40 0:40 0, exactly nothing", 40, 40.0 / 60, 0, 40, 40, 0, 0.5, 0, true, 0},
        {"overspent bank, floor", 40, 0.5, 0, 60, 60, -0.5, 0.375, -0.5, true, -0.25},
        // The cap: a third of the clock less the GUI's margin, when the rule gives more.
        {"conventional near the end of the control", 40, 5, 0, 9, 300, 0, 2.9, 0, true, 6.5},
        {"conventional, floor above the cap", 40, 20.0 / 60, 0, 0.4, 20, 0, 0.4 / 3 - 0.1, 0, true,
         -0.5},
        {"last minute, two seconds left", 0, 5, 0, 2, 60, 0, 2.0 / 3 - 0.1, 0, true, 1},
        {"last minute, increment not affordable, capped", 0, 0.1, 0.1, 1.3, 6, 0, 1.3 / 3 - 0.1, 0,
         true, 1},
        {"cap just above the rule's allotment", 0, 5, 0, 3.4, 60, 0, 1, 0},
        // Whole game: the divisor grows as the engine falls behind on the clock.
        {"level, even clocks", 0, 5, 0, 300, 300, 0, 10, 0},
        {"behind by a third", 0, 5, 0, 200, 300, 0, 5, 0},
        {"behind by a fifteenth", 0, 5, 0, 280, 300, 0, 8, 0},
        {"behind by exactly a tenth", 0, 5, 0, 270, 300, 0, 270.0 / 35, 0},
        {"behind by exactly a twentieth", 0, 5, 0, 285, 300, 0, 9.5, 0},
        {"ahead on the clock", 0, 5, 0, 300, 200, 0, 10, 0},
        {"not in xboard mode", 0, 5, 0, 200, 300, 0, 200.0 / 30, 0, false},
        {"whole game leaves the bank alone", 0, 5, 0, 300, 300, 7, 10, 7},
        // Increment, added while the clock can pay for it.
        {"level 0 2 12", 0, 2, 12, 120, 120, 0, 16, 0},
        {"increment too large for the clock", 0, 2, 60, 61, 61, 0, 61.0 / 30, 0},
        {"last minute with increment", 0, 2, 12, 50, 120, 0, 13, 0},
        {"last minute, rest exactly one second", 0, 2, 12, 14, 120, 0, 1, 0},
        {"last minute, increment not affordable", 0, 2, 5, 5, 120, 0, 1, 0},
        {"exactly one minute", 0, 5, 0, 60, 60, 0, 1, 0},
        {"just over one minute", 0, 5, 0, 61, 61, 0, 61.0 / 30, 0},
        {"clock run out", 0, 5, 0, -3, 60, 0, 0, 0, true, 1},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        moves_per_control = c.moves;
        base_minutes = c.base;
        increment = c.inc;
        engine_clock = c.engine;
        opponent_clock = c.opponent;
        time_bank = c.bank;
        xboard_mode = c.gui;
        const Allotment a = allocate_time();
        EXPECT_DOUBLE_EQ(a.seconds, c.allotment);
        EXPECT_DOUBLE_EQ(a.formula_seconds,
                         c.formula == SAME_AS_ALLOTMENT ? c.allotment : c.formula);
        EXPECT_GE(a.hard_limit_seconds, a.seconds);
        EXPECT_DOUBLE_EQ(time_bank, c.bank_after);
        EXPECT_DOUBLE_EQ(engine_clock, c.engine);
        EXPECT_DOUBLE_EQ(opponent_clock, c.opponent);
    }
}

// No iteration runs past a third of the clock less the GUI's margin; "st" is a limit of its own.
TEST_F(Clock, HardLimit) {
    struct Case {
        const char* name;
        double clock;
        double move_seconds; // "st"
        double hard_limit;
    } cases[] = {
        {"clock", 30, 0, 9.9},
        {"clock nearly run out", 0.2, 0, 0},
        {"st ignores the clock", 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_clock = c.clock;
        fixed_move_seconds = c.move_seconds;
        EXPECT_DOUBLE_EQ(allocate_time().hard_limit_seconds, c.hard_limit);
    }
}

TEST_F(Clock, BankRunsDownOverSuccessiveSearches) {
    set_level("40 5 0");
    time_bank = 9;
    EXPECT_DOUBLE_EQ(allocate_time().seconds, 6.5 + 6);
    EXPECT_DOUBLE_EQ(allocate_time().seconds, 6.5 + 2);
    // One second left: still spent, and the rest stays below a second.
    EXPECT_DOUBLE_EQ(allocate_time().seconds, 6.5 + 2.0 / 3);
    EXPECT_DOUBLE_EQ(allocate_time().seconds, 6.5);
    EXPECT_DOUBLE_EQ(time_bank, 1.0 / 3);
}

} // namespace
