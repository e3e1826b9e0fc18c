// Static exchange evaluation: what a move wins or loses on its square, with the pieces that
// join in from behind the ones that take, en passant, promotions and the cut-off of exchanges
// whose sign is settled.
#include <gtest/gtest.h>

#include "board/see.h"
#include "eval/line_sums.h"

#include "board_state.h"

using namespace tarvik;
using tarvik_test::case_name;
using tarvik_test::find_move;
using tarvik_test::generated;
using tarvik_test::load_fen;

namespace {

struct SeeCase {
    const char* name;
    const char* fen;
    const char* move;
    int promotion; // piece code of a promotion, 0 otherwise
    int value;
};

// clang-format off
const SeeCase SEE_CASES[] = {
    {"free_knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, SEE_KNIGHT},
    {"rook_takes_a_defended_pawn", "4k3/8/2p5/3p4/8/8/3R4/4K3 w - - 0 1", "d2d5", 0,
     SEE_PAWN - SEE_ROOK},
    // The rook behind the mover joins in.
    {"doubled_rooks", "3r2k1/8/8/3p4/8/8/3R4/3R2K1 w - - 0 1", "d2d5", 0, SEE_PAWN},
    // A rook behind the defender's first rook joins in on its side.
    {"defender_rook_behind_rook", "3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 0,
     SEE_PAWN - SEE_ROOK},
    // The queen behind the bishop on the diagonal takes back.
    {"queen_behind_bishop", "4k3/5n2/8/4p3/8/8/1B6/Q3K3 w - - 0 1", "b2e5", 0,
     SEE_PAWN - SEE_BISHOP + SEE_KNIGHT},
    // The pawn taken en passant leaves its square: the rook behind it reaches d6.
    {"en_passant_opens_the_file", "3rk3/8/8/3pP3/8/8/8/3RK3 w - d6 0 2", "e5d6", 0, SEE_PAWN},
    {"promotion_capture", "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", W_QUEEN,
     SEE_KNIGHT + SEE_QUEEN - SEE_PAWN},
    // Taking back the new queen loses the rook; the exchange stops with the queen's gain.
    {"promotion_capture_defended", "1nr1k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", W_QUEEN,
     SEE_KNIGHT + SEE_QUEEN - SEE_PAWN},
    {"quiet_move_onto_a_pawn_attack", "4k3/8/8/3p4/R7/8/8/4K3 w - - 0 1", "a4e4", 0, -SEE_ROOK},
    {"king_takes_a_defended_pawn", "4k3/8/8/8/8/8/4p2r/4K3 w - - 0 1", "e1e2", 0,
     SEE_PAWN - SEE_KING},
    {"black_knight_takes_a_defended_pawn", "4k3/8/8/3n4/8/2P1P3/3P4/4K3 b - - 0 1", "d5e3", 0,
     SEE_PAWN - SEE_KNIGHT},
};
// clang-format on

class See : public tarvik_test::FreshEngineCases<SeeCase> {};

TEST_P(See, ValueOfTheExchange) {
    const SeeCase& c = GetParam();
    load_fen(c.fen);
    start_line_sums(position);
    const MoveList list = generated();
    const int i = find_move(list, c.move, c.promotion);
    ASSERT_GE(i, 0) << c.move;
    EXPECT_EQ(see(position, list.moves[i], line_sums.kinds), c.value);
}

INSTANTIATE_TEST_SUITE_P(Exchanges, See, ::testing::ValuesIn(SEE_CASES), case_name<SeeCase>);

} // namespace
