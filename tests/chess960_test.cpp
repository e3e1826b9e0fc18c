// Chess960 rules: castling rights read from and written to FEN records, refused records that
// change nothing, the legality of a castling judged by the back rank as it stood, and a move
// from the hash table completed into a castling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/pseudo_legal.h"
#include "board_state.h"

namespace {

using namespace tarvik_test;

// Rules set per case; every case starts from a fresh engine in normal chess.
class Chess960Rules : public ::testing::Test {
  protected:
    void SetUp() override { reset_engine_state(); }
    void TearDown() override { chess960 = false; }
};

struct FenCase {
    const char* name;
    bool chess960;
    const char* fen;
    const char* written; // the castling field written back; nullptr when the record is refused
    friend void PrintTo(const FenCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const FenCase FEN_CASES[] = {
    {"ShredderOuterRooks", true, "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
     "KQkq"},
    {"XFenOuterRooks", true, "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9",
     "KQkq"},
    // Two rooks on the short side: K means the h-file one, the inner one needs its file.
    {"InnerRookByFile", true, "1r2k1rr/8/8/8/8/8/8/1R2K1RR w GBgb - 0 1", "GQgq"},
    {"OuterRookByLetter", true, "1r2k1rr/8/8/8/8/8/8/1R2K1RR w KQkq - 0 1", "KQkq"},
    {"OneSideOnly", true, "qnr1bkrb/pppp2pp/3np3/5p2/8/P2P2P1/NPP1PP1P/QN1RBKRB w GDg - 3 9",
     "KQk"},
    {"NormalChessIn960", true, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQkq"},
    {"NoRights", true, "4k3/8/8/8/8/8/8/4K2R w - - 0 1", "-"},
    // Normal chess reads the files of its corners too, and drops a right without its rook.
    {"NormalChessShredder", false, "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "KQkq"},
    {"NormalChessDropsMissingRook", false, "4k3/8/8/8/8/8/8/4K3 w K - 0 1", "-"},
    {"NormalChessRefusesOtherFiles", false, "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", nullptr},
    // Chess960 refuses a right it cannot find a rook for.
    {"NoRookOnTheKingsSide", true, "4k3/8/8/8/8/8/8/R3K3 w K - 0 1", nullptr},
    {"NoRookOnTheFile", true, "4k3/8/8/8/8/8/8/R3K3 w H - 0 1", nullptr},
    {"KingsOwnFile", true, "4k3/8/8/8/8/8/8/4K2R w E - 0 1", nullptr},
    {"KingOffItsBackRank", true, "4k3/8/8/8/8/8/4K3/7R w K - 0 1", nullptr},
    {"TwoRightsOfOneKind", true, "4k3/8/8/8/8/8/8/4K1RR w GH - 0 1", nullptr},
    {"BlackLetterForWhiteRook", true, "4k3/8/8/8/8/8/8/4K2R w h - 0 1", nullptr},
    {"NotALetter", true, "4k3/8/8/8/8/8/8/4K2R w K1 - 0 1", nullptr},
    {"TwoKings", true, "4k3/8/8/8/8/8/8/3KK2R w K - 0 1", nullptr},
};
// clang-format on

class Chess960Fen : public FreshEngineCases<FenCase> {
  protected:
    void TearDown() override { chess960 = false; }
};

TEST_P(Chess960Fen, ReadsTheRightsAndWritesThemBackOrChangesNothing) {
    const FenCase& c = GetParam();
    chess960 = c.chess960;
    const BoardState before = capture_state();
    const bool read = set_position_from_fen(c.fen);
    ASSERT_EQ(read, c.written != nullptr);
    if (!read) {
        EXPECT_EQ(first_difference(before, capture_state()), "");
        EXPECT_TRUE(position_is_consistent(position));
        return;
    }
    char written[CASTLING_TEXT_SIZE];
    write_castling(position, written);
    EXPECT_EQ(std::string(written), c.written);
}

INSTANTIATE_TEST_SUITE_P(Records, Chess960Fen, ::testing::ValuesIn(FEN_CASES), case_name<FenCase>);

// A refused record leaves the game's castlings too: the position keeps castling as before.
TEST_F(Chess960Rules, RefusedRecordKeepsTheCastlings) {
    chess960 = true;
    load_fen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1");
    ASSERT_FALSE(set_position_from_fen("4k3/8/8/8/8/8/8/R3K3 w K - 0 1"));
    const std::vector<Move> legal = legal_moves();
    EXPECT_TRUE(std::any_of(legal.begin(), legal.end(),
                            [](const Move& m) { return text_of(m) == "e1b1"; }));
}

struct LegalityCase {
    const char* name;
    const char* fen;
    const char* move;
    bool legal;
    friend void PrintTo(const LegalityCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const LegalityCase LEGALITY_CASES[] = {
    // The rook leaves b1 and uncovers the rook on a1: the king ends in check.
    {"RookShieldedTheTarget", "4k3/8/8/8/8/8/8/rR3K2 w B - 0 1", "f1b1", false},
    // In check along the rank: the rook landing between king and checker does not make it legal.
    {"RookWouldBlockTheCheckKingStays", "4k3/8/8/8/8/8/8/r5KR w H - 0 1", "g1h1", false},
    {"RookWouldBlockTheCheckKingSteps", "4k3/8/8/8/8/8/8/RK5r w A - 0 1", "b1a1", false},
    {"CrossedSquareAttacked", "4k3/8/8/8/8/8/3r4/1K3R2 w F - 0 1", "b1f1", false},
    {"TargetAttacked", "4k3/8/8/8/8/8/6r1/1K3R2 w F - 0 1", "b1f1", false},
    // Only the king's way counts: an attack on a square only the rook crosses does not.
    {"RookCrossesAnAttackedSquare", "4k3/8/8/8/8/n7/8/R4K2 w A - 0 1", "f1a1", true},
    {"KingStaysUnattacked", "4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", true},
    {"SwapUnattacked", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", true},
    // A piece on the king's or the rook's way or target blocks; one beyond them does not.
    {"PieceOnTheKingsWay", "4k3/8/8/8/8/8/8/1K1N1R2 w F - 0 1", "b1f1", false},
    {"PieceOnTheKingsTarget", "4k3/8/8/8/8/8/8/4K1NR w H - 0 1", "e1h1", false},
    {"PieceOnTheRooksWay", "4k3/8/8/8/8/8/8/RN1K4 w A - 0 1", "d1a1", false},
    {"PieceOnTheRooksTarget", "4k3/8/8/8/8/8/8/R1KN4 w A - 0 1", "c1a1", false},
    {"PieceBeyondBothWays", "4k3/8/8/8/8/8/8/R1K3N1 w A - 0 1", "c1a1", true},
};
// clang-format on

class Chess960Legality : public FreshEngineCases<LegalityCase> {
  protected:
    void TearDown() override { chess960 = false; }
};

TEST_P(Chess960Legality, CastlingIsLegalExactlyWhenExpected) {
    const LegalityCase& c = GetParam();
    chess960 = true;
    load_fen(c.fen);
    const std::vector<Move> legal = legal_moves();
    const bool found = std::any_of(legal.begin(), legal.end(),
                                   [&](const Move& m) { return text_of(m) == c.move; });
    EXPECT_EQ(found, c.legal);
}

INSTANTIATE_TEST_SUITE_P(Castlings, Chess960Legality, ::testing::ValuesIn(LEGALITY_CASES),
                         case_name<LegalityCase>);

// A move from the hash table holds its two squares only: king takes own rook is completed into
// the castling in Chess960, and refused in normal chess or when the castling is not open.
TEST_F(Chess960Rules, HashMoveOntoOwnRookIsACastlingIn960Only) {
    struct Case {
        bool chess960;
        const char* fen;
        const char* from;
        const char* to;
        int castle; // the completed castle byte, -1 when refused
    };
    const Case cases[] = {
        {true, "4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1", "h1", CASTLE_WHITE_SHORT + CASTLE_ON_ROOK},
        {true, "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8", "a8", CASTLE_BLACK_LONG + CASTLE_ON_ROOK},
        {true, "4k3/8/8/8/8/8/8/6KR w - - 0 1", "g1", "h1", -1},
        {true, "4k3/8/8/8/8/8/8/1K1N1R2 w F - 0 1", "b1", "f1", -1},
        {false, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "h1", -1},
        {false, "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", CASTLE_WHITE_SHORT},
    };
    for (const Case& c : cases) {
        chess960 = c.chess960;
        load_fen(c.fen);
        Move move{static_cast<std::uint8_t>(sq(c.from)),
                  static_cast<std::uint8_t>(sq(c.to)),
                  0,
                  0,
                  0,
                  NO_CASTLE,
                  0};
        const bool accepted = complete_pseudo_legal(position, move);
        EXPECT_EQ(accepted, c.castle >= 0) << c.fen;
        if (accepted) {
            EXPECT_EQ(int{move.castle}, c.castle) << c.fen;
            EXPECT_EQ(int{move.captured}, int{EMPTY}) << c.fen;
        }
    }
}

} // namespace
