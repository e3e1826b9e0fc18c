// Time allocation: the seconds one search may take under each kind of control, and what it does
// to the bank of saved seconds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/legal_moves.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/history.h"
#include "engine/modern_play.h"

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

// The modern search reads the xboard clock as milliseconds left and the engine's own moves to the
// next control, counted from the start of the game or of the set-up position.
TEST_F(Clock, ModernSearchReadsTheXboardClock) {
    struct Case {
        const char* name;
        const char* fen; // nullptr: the initial position
        std::string plies;
        const char* level;
        double clock;
        long long time_left_ms;
        int moves_to_go;
    };
    std::string forty_moves;
    for (int i = 0; i < 20; ++i)
        forty_moves += "g1f3 g8f6 f3g1 f6g8 ";
    const std::vector<Case> cases = {
        {"White's first move", nullptr, "", "40 5 0", 300, 300000, 40},
        {"Black's first move", nullptr, "e2e4", "40 5 0", 300, 300000, 40},
        {"White after a move each", nullptr, "e2e4 e7e5", "40 5 0", 12.5, 12500, 39},
        {"Black after two of its moves", nullptr, "e2e4 e7e5 g1f3 b8c6 f1c4", "40 5 0", 1, 1000,
         38},
        {"a new control after forty moves", nullptr, forty_moves, "40 5 0", 60, 60000, 40},
        {"counted from a set-up position", "4k3/8/8/8/8/8/8/4K2R b K - 0 30", "e8d7 e1g1", "20 5 0",
         60, 60000, 19},
        {"no control: no moves to go", nullptr, "e2e4 e7e5", "0 5 3", 60, 60000, 0},
        {"a negative clock reads as none left", nullptr, "", "40 5 0", -1, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarvik_test::reset_engine_state();
        if (c.fen != nullptr) {
            ASSERT_TRUE(set_position_from_fen(c.fen));
        }
        begin_game_history();
        std::istringstream plies(c.plies);
        for (std::string text; plies >> text;) {
            Move move;
            ASSERT_TRUE(find_legal_move(position, text.c_str(), move)) << text;
            play_recorded_move(move);
        }
        set_level(c.level);
        engine_clock = c.clock;
        const ClockState clock = xboard_clock_state();
        EXPECT_EQ(clock.time_left_ms, c.time_left_ms);
        EXPECT_EQ(clock.moves_to_go, c.moves_to_go);
        EXPECT_EQ(clock.move_time_ms, -1);
    }
}

// Move Overhead is kept back from every plan: more overhead, less time for the move.
TEST_F(Clock, MoveOverheadReachesThePlan) {
    ClockState clock;
    clock.time_left_ms = 3000;
    ASSERT_TRUE(set_move_overhead(0));
    const SearchLimits without = modern_limits(clock, 0);
    ASSERT_TRUE(set_move_overhead(200));
    const SearchLimits with = modern_limits(clock, 0);
    ASSERT_TRUE(set_move_overhead(DEFAULT_MOVE_OVERHEAD_MS));
    EXPECT_LT(with.allotment_seconds, without.allotment_seconds);
    EXPECT_LT(with.hard_seconds, without.hard_seconds);
    EXPECT_FALSE(set_move_overhead(MAX_MOVE_OVERHEAD_MS + 1));
}

} // namespace
