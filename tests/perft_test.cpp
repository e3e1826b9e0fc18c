// Leaf counts of the legal move tree against reference counts: the whole rules path (generation,
// make, legality, unmake) on positions full of castling, en passant, promotions and checks.
#include <gtest/gtest.h>

#include "board/game_move.h"
#include "board/perft.h"
#include "board_state.h"
#include "engine_process.h"

namespace {

using namespace tarvik_test;

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t leaves;
    friend void PrintTo(const PerftCase& c, std::ostream* out) { *out << c.name; }
};

// Depths are chosen so that each case stays well under a second in the sanitizer build; the
// deeper counts live in tools/perft_suite.
// clang-format off
const PerftCase PERFT_CASES[] = {
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"RookEndgameEnPassant", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"PromotionsAndChecks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3,
     9467},
    {"PromotionsAndChecksMirrored",
     "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3, 9467},
    {"PromotionByCapture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"Middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     89890},
    // An en-passant capture that would uncover a rank or a diagonal to the own king.
    {"EnPassantUncoversRank", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 4, 20471},
    {"EnPassantGivesCheck", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4, 13931},
    {"NoEnPassantWithoutGhost", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 4, 10138},
    {"ShortCastlingGivesCheck", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6399},
    {"LongCastlingGivesCheck", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 4, 7418},
    {"CastlingThroughAttacks", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826},
    {"CastlingRightsLostByCapture", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509},
    {"PromotionOutOfCheck", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4, 19174},
    {"UnderpromotionStalemates", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5, 18135},
    {"PromotionGivesCheck", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 5, 38983},
    {"DoubleCheckByKnightAndQueen", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
};
// clang-format on

class PerftTable : public tarvik_test::FreshEngineCases<PerftCase> {};

TEST_P(PerftTable, CountsLeavesAndLeavesThePositionAsItWas) {
    const PerftCase& c = GetParam();
    load_fen(c.fen);
    ASSERT_TRUE(position_is_consistent(position));
    const BoardState before = capture_state();

    EXPECT_EQ(perft(position, c.depth), c.leaves);

    EXPECT_TRUE(position_is_consistent(position));
    EXPECT_EQ(first_difference(before, capture_state()), "");
    EXPECT_EQ(position.ply, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, PerftTable, ::testing::ValuesIn(PERFT_CASES),
                         case_name<PerftCase>);

// Chess960: the first twelve positions of the well-known table (depth 5 and 6 in
// tools/perft_suite), then kings and rooks placed so that a castling leaves the king or the rook
// where it stands, or swaps them.
// clang-format off
const PerftCase CHESS960_PERFT_CASES[] = {
    {"Table1", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 4, 326672},
    {"Table2", "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", 4, 667366},
    {"Table3", "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", 4, 273318},
    {"Table4", "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", 4, 382958},
    {"Table5", "1nbbnrkr/p1p1ppp1/3p4/1p3P1p/3Pq2P/8/PPP1P1P1/QNBBNRKR w HFhf - 0 9", 4, 1171749},
    {"Table6", "qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1R1KR w HEhe - 1 9", 4, 824055},
    {"Table7", "q1bnrkr1/ppppp2p/2n2p2/4b1p1/2NP4/8/PPP1PPPP/QNB1RRKB w ge - 1 9", 4, 732757},
    {"Table8", "qbn1brkr/ppp1p1p1/2n4p/3p1p2/P7/6PP/QPPPPP2/1BNNBRKR w HFhf - 0 9", 4, 465806},
    {"Table9", "qnnbbrkr/1p2ppp1/2pp3p/p7/1P5P/2NP4/P1P1PPP1/Q1NBBRKR w HFhf - 0 9", 4, 384260},
    {"Table10", "qn1rbbkr/ppp2p1p/1n1pp1p1/8/3P4/P6P/1PP1PPPK/QNNRBB1R w hd - 2 9", 4, 679699},
    {"Table11", "qnr1bkrb/pppp2pp/3np3/5p2/8/P2P2P1/NPP1PP1P/QN1RBKRB w GDg - 3 9", 4, 713420},
    {"Table12", "qb1nrkbr/1pppp1p1/1n3p2/p1B4p/8/3P1P1P/PPP1P1P1/QBNNRK1R w HEhe - 0 9", 4,
     735703},
    {"KingBetweenRooks", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", 4, 272627},
    {"RooksBesideTheKing", "r1kr4/8/8/8/8/8/8/R1KR4 w DAda - 0 1", 4, 193593},
    {"KingOnItsTarget", "4r1kr/8/8/8/8/8/8/4R1KR w HEhe - 0 1", 4, 204280},
    {"KingOnTheBFile", "rk5r/pp4pp/8/8/8/8/PP4PP/RK5R w HAha - 0 1", 4, 99262},
    {"InnerAndOuterRooks", "1r3rkr/8/8/8/8/8/8/1R3RKR w HFhf - 0 1", 4, 567062},
    {"QueenOnTheKingsWay", "r1k4r/8/8/8/2q5/8/8/R1K4R w HAha - 0 1", 4, 153761},
};
// clang-format on

class Chess960PerftTable : public tarvik_test::FreshEngineCases<PerftCase> {
  protected:
    void SetUp() override {
        FreshEngineCases::SetUp();
        chess960 = true;
    }
    void TearDown() override { chess960 = false; }
};

TEST_P(Chess960PerftTable, CountsLeavesAndLeavesThePositionAsItWas) {
    const PerftCase& c = GetParam();
    load_fen(c.fen);
    const BoardState before = capture_state();

    EXPECT_EQ(perft(position, c.depth), c.leaves);

    EXPECT_TRUE(position_is_consistent(position));
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

INSTANTIATE_TEST_SUITE_P(Positions, Chess960PerftTable, ::testing::ValuesIn(CHESS960_PERFT_CASES),
                         case_name<PerftCase>);

// The same position reached through game moves and through a FEN record counts alike: the game
// path places the ghost, moves the rooks and keeps the castling rights the same way.
struct GamePathCase {
    const char* name;
    std::vector<const char*> moves;
    const char* fen;
    int depth;
    friend void PrintTo(const GamePathCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const GamePathCase GAME_PATH_CASES[] = {
    {"GhostAfterDoubleStep", {"e2e4", "d7d5", "e4e5", "f7f5"},
     "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 3},
    {"CastledAndRightsLost", {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1g1", "h8g8"},
     "rnbqk1r1/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w q - 6 5", 3},
    {"EnPassantPlayed", {"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"},
     "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3", 3},
};
// clang-format on

class GamePathTable : public tarvik_test::FreshEngineCases<GamePathCase> {};

TEST_P(GamePathTable, MatchesTheSamePositionFromFen) {
    const GamePathCase& c = GetParam();
    load_fen(c.fen);
    const std::uint64_t from_fen = perft(position, c.depth);

    set_initial_position(false);
    for (const char* text : c.moves) {
        MoveList list = generated();
        const int index = find_move(list, text);
        ASSERT_GE(index, 0) << text;
        play_game_move(list.moves[index]);
        position.side_to_move ^= 1;
    }
    ASSERT_TRUE(position_is_consistent(position));
    const BoardState before = capture_state();
    EXPECT_EQ(perft(position, c.depth), from_fen);
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

INSTANTIATE_TEST_SUITE_P(Games, GamePathTable, ::testing::ValuesIn(GAME_PATH_CASES),
                         case_name<GamePathCase>);

// The command line that tools/perft_suite relies on: the count for a position, and a refusal
// for a position that cannot be played or a depth out of range.
TEST(CommandLinePerft, CountsOrRefuses) {
    struct Case {
        std::vector<std::string> arguments;
        std::string first_line;
        int exit_status;
    };
    const Case cases[] = {
        {{"perft", "3"}, "perft 3: 8902 leaves", 0},
        {{"perft", "2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"},
         "perft 2: 2039 leaves",
         0},
        {{"perft", "2", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
         "Error (illegal position): 8/8/8/8/8/8/8/4K3 w - - 0 1",
         1},
        {{"perft", "2", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
          "--chess960"},
         "perft 2: 528 leaves",
         0},
        {{"perft", "0"}, "", 2},
        {{"perft", "x"}, "", 2},
    };
    for (const Case& c : cases) {
        tarvik_test::EngineOptions options;
        options.arguments = c.arguments;
        const tarvik_test::EngineRun run = tarvik_test::run_engine(options);
        const std::vector<std::string> lines = tarvik_test::lines_of(run.output);
        const std::string first = lines.empty() ? "" : lines[0].substr(0, lines[0].find(','));
        EXPECT_EQ(first, c.first_line) << c.arguments.back();
        EXPECT_EQ(run.exit_status, c.exit_status) << c.arguments.back();
    }
}

} // namespace
