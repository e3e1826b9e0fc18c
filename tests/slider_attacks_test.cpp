// The evaluation's table-driven slider attacks against a walk along the rays, on every square.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "eval/slider_attacks.h"

namespace {

using namespace tarvik;

struct Step {
    int files, ranks;
};
constexpr Step ROOK_STEPS[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Step BISHOP_STEPS[4] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

SquareSet walked(int b, SquareSet occupied, const Step (&steps)[4]) {
    SquareSet reached = 0;
    for (const Step& step : steps)
        for (int f = b % 8 + step.files, r = b / 8 + step.ranks; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += step.files, r += step.ranks) {
            reached |= SquareSet{1} << (f + 8 * r);
            if ((occupied >> (f + 8 * r)) & 1)
                break;
        }
    return reached;
}

// Boards that stress the edges of the index: nothing, everything, only the edges, only the
// inner squares, and random fillings of several densities.
TEST(SliderAttacks, MatchTheRayWalkOnEverySquare) {
    std::vector<SquareSet> boards = {0, ~SquareSet{0}, 0xFF818181818181FFull, 0x007E7E7E7E7E7E00ull,
                                     0x8142241818244281ull};
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 300; ++i)
        boards.push_back(random() & random() & (i % 2 == 0 ? random() : ~SquareSet{0}));
    for (SquareSet board : boards)
        for (int b = 0; b < 64; ++b)
            for (SquareSet occupied : {board, board | SquareSet{1} << b}) {
                ASSERT_EQ(rook_attacks_of_bit(b, occupied), walked(b, occupied, ROOK_STEPS))
                    << "bit " << b << " board " << std::hex << occupied;
                ASSERT_EQ(bishop_attacks_of_bit(b, occupied), walked(b, occupied, BISHOP_STEPS))
                    << "bit " << b << " board " << std::hex << occupied;
            }
}

} // namespace
