// Moves known only by their text, as a remembered best move gives them: the check that they can
// be played in the current position agrees with the generator, and refuses the ones that cannot.
#include <gtest/gtest.h>

#include <cstring>

#include "board/pseudo_legal.h"
#include "board_state.h"

namespace {

using namespace tarvik_test;

bool same_text(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

// Every field but the padding byte.
bool same_move(const Move& a, const Move& b) {
    return same_text(a, b) && a.captured == b.captured && a.en_passant == b.en_passant &&
           a.castle == b.castle && a.captured_slot == b.captured_slot;
}

Move text_only(const Move& move) {
    return Move{move.from, move.to, EMPTY, 0, move.promotion, NO_CASTLE, 0};
}

// The move of that text (a fifth letter names the promotion), when it is pseudo-legal and its
// mover's king is safe after it; the position is unchanged either way.
bool playable(const std::string& text) {
    Move move{static_cast<std::uint8_t>(sq(text.c_str())),
              static_cast<std::uint8_t>(sq(text.c_str() + 2)),
              EMPTY,
              0,
              0,
              NO_CASTLE,
              0};
    if (text.size() == 5) {
        const char* letters = "qrnb";
        const Piece kinds[4] = {W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP};
        const Piece kind = kinds[std::strchr(letters, text[4]) - letters];
        move.promotion = static_cast<std::uint8_t>(piece_of_side(kind, position.side_to_move));
    }
    if (!complete_pseudo_legal(position, move))
        return false;
    make_move(position, move);
    const bool legal = move_is_legal(position, move) != 0;
    unmake_move(position, move);
    return legal;
}

class PseudoLegal : public ::testing::Test {
  protected:
    void SetUp() override { reset_engine_state(); }
};

// Every text from a square of the side to move is accepted exactly when the generator lists a
// move with it, and completed to that very move, in positions with castling, en passant,
// promotions and pins, and in every position one move later.
TEST_F(PseudoLegal, AgreesWithTheGenerator) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",
    };
    const auto check_position = [](const char* fen) {
        const BoardState before = capture_state();
        const MoveList list = generated();
        for (Square from = A1; from <= H8; ++from) {
            if (!is_piece(position.board[from]) ||
                (position.board[from] & 1) != position.side_to_move)
                continue;
            for (Square to = A1; to <= H8; ++to)
                for (int promotion : {0, 3, 4, 7, 8, 9, 10, 11, 12}) {
                    Move move{static_cast<std::uint8_t>(from),
                              static_cast<std::uint8_t>(to),
                              EMPTY,
                              0,
                              static_cast<std::uint8_t>(promotion),
                              NO_CASTLE,
                              0};
                    int index = -1;
                    for (int i = 0; i < list.count && index < 0; ++i)
                        if (same_text(list.moves[i], move))
                            index = i;
                    const bool accepted = complete_pseudo_legal(position, move);
                    ASSERT_EQ(accepted, index >= 0) << fen << " " << text_of(move);
                    if (accepted) {
                        ASSERT_TRUE(same_move(move, list.moves[index]))
                            << fen << " " << text_of(move);
                    }
                }
        }
        ASSERT_EQ(first_difference(before, capture_state()), "") << fen;
    };
    for (const char* fen : fens) {
        load_fen(fen);
        check_position(fen);
        MoveList list = generated();
        for (int i = 0; i < list.count; ++i) {
            make_move(position, list.moves[i]);
            ++position.ply;
            check_position(fen);
            --position.ply;
            unmake_move(position, list.moves[i]);
        }
    }
}

struct RefusedCase {
    const char* name;
    const char* fen;
    const char* move;
};

// clang-format off
const RefusedCase REFUSED_CASES[] = {
    {"EmptyFromSquare", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d1d2"},
    {"OpponentsPiece", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e8e7"},
    {"OwnPieceOnTarget", "4k3/8/8/8/8/8/3P4/3QK3 w - - 0 1", "d1d2"},
    {"RookNotOnItsLine", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1b3"},
    {"BishopBlocked", "4k3/8/8/8/8/8/1P6/2B1K3 w - - 0 1", "c1a3"},
    {"QueenThroughAPiece", "4k3/8/8/8/3p4/8/8/3QK3 w - - 0 1", "d1d8"},
    {"KnightWrongShape", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1b3"},
    {"KingTwoSquares", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e3"},
    {"PawnPushOntoAPiece", "4k3/8/8/8/8/4p3/4P3/4K3 w - - 0 1", "e2e3"},
    {"DoublePushOverAPiece", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4"},
    {"DoublePushAwayFromHome", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e5"},
    {"PawnBackwards", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e2"},
    {"PawnTakesAnEmptySquare", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2d3"},
    {"EnPassantWithoutGhost", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6"},
    {"PromotionMissing", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8"},
    {"PromotionAwayFromTheLastRank", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a2a3q"},
    {"KnightPromotes", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3q"},
    {"CastlingWithoutTheRight", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1"},
    {"CastlingThroughAPiece", "4k3/8/8/8/8/8/8/1N2K2R w KQ - 0 1", "e1c1"},
    {"CastlingWithoutTheRook", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1g1"},
    {"PinnedPiece", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},
    {"KingIntoCheck", "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1f2"},
    {"CastlingThroughCheck", "4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1g1"},
    {"CastlingOutOfCheck", "4k3/4r3/8/8/8/8/8/4K2R w K - 0 1", "e1g1"},
    {"MoveLeavesCheck", "4k3/4r3/8/8/8/8/8/R3K3 w - - 0 1", "a1a2"},
    {"EnPassantUncoversRank", "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", "e4d3"},
    {"BlackMovesWhitesPawn", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "e2e4"},
};
// clang-format on

class Refused : public ::testing::TestWithParam<RefusedCase> {
  protected:
    void SetUp() override { reset_engine_state(); }
};

TEST_P(Refused, LeavesThePositionAsItWas) {
    const RefusedCase& c = GetParam();
    load_fen(c.fen);
    const BoardState before = capture_state();
    EXPECT_FALSE(playable(c.move));
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

INSTANTIATE_TEST_SUITE_P(HashMove, Refused, ::testing::ValuesIn(REFUSED_CASES),
                         case_name<RefusedCase>);

// The special moves that a remembered move may name are accepted in the positions that allow
// them, with their kind filled in.
TEST_F(PseudoLegal, SpecialMovesAreCompleted) {
    load_fen("r3k2r/8/8/3pP3/8/8/1p6/R3K2R w KQkq d6 0 1");
    Move castle = text_only(Move{E1, C1, 0, 0, 0, 0, 0});
    ASSERT_TRUE(complete_pseudo_legal(position, castle));
    EXPECT_EQ(castle.castle, CASTLE_WHITE_LONG);
    Move en_passant = text_only(Move{E5, D6, 0, 0, 0, 0, 0});
    ASSERT_TRUE(complete_pseudo_legal(position, en_passant));
    EXPECT_EQ(en_passant.en_passant, 1);
    EXPECT_TRUE(playable("e1g1"));
    position.side_to_move = BLACK;
    EXPECT_TRUE(playable("b2a1n"));
    EXPECT_TRUE(playable("e8c8"));
}

// A text whose squares lie outside the board is refused, not read.
TEST_F(PseudoLegal, SquaresOutsideTheBoardAreRefused) {
    for (const Move& bad : {Move{200, E4, 0, 0, 0, 0, 0}, Move{E2, 255, 0, 0, 0, 0, 0},
                            Move{E2, 0, 0, 0, 0, 0, 0}, Move{E2, 143, 0, 0, 0, 0, 0}}) {
        Move move = bad;
        EXPECT_FALSE(complete_pseudo_legal(position, move));
    }
}

} // namespace
