// Move generation: the exact order of the list (the search's ordering depends on it), captures-only
// lists, en passant through the ghost, promotions, rays, castling and the legality test.
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board/game_move.h"
#include "board/make_unmake.h"
#include "board_state.h"

namespace {

using namespace tarvik_test;
using Texts = std::vector<std::string>;

// The texts of the listed moves that start on `from`.
Texts texts_from(const MoveList& list, Square from) {
    Texts texts;
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i].from == from)
            texts.push_back(text_of(list.moves[i]));
    return texts;
}

// Plays moves of the game from the current position, by their text.
void play(std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        MoveList list = generated();
        const int index = find_move(list, text);
        ASSERT_GE(index, 0) << text;
        play_game_move(list.moves[index]);
        position.side_to_move ^= 1;
    }
}

class MoveGeneration : public ::testing::Test {
  protected:
    void SetUp() override { tarvik_test::reset_engine_state(); }
};

TEST_F(MoveGeneration, InitialPositionInItsFixedOrder) {
    EXPECT_EQ(texts_of(generated()), (Texts{"b1a3", "b1c3", "g1f3", "g1h3", "a2a4", "a2a3", "b2b4",
                                            "b2b3", "c2c4", "c2c3", "d2d4", "d2d3", "e2e4", "e2e3",
                                            "f2f4", "f2f3", "g2g4", "g2g3", "h2h4", "h2h3"}));
    EXPECT_EQ(generated(true).count, 0);
}

// The piece list keeps its entries in place while moves are tried, so a knight that has gone to
// f3 still comes before the pawns of the second rank.
TEST_F(MoveGeneration, TriedMovesKeepThePieceListOrder) {
    MoveList first = generated();
    Move& knight = first.moves[find_move(first, "g1f3")];
    make_move(position, knight);
    ++position.ply;
    MoveList reply = generated();
    Move& pawn = reply.moves[find_move(reply, "a7a6")];
    make_move(position, pawn);
    ++position.ply;

    const Texts moves = texts_of(generated());
    ASSERT_GE(moves.size(), 9u);
    EXPECT_EQ(Texts(moves.begin(), moves.begin() + 9),
              (Texts{"b1a3", "b1c3", "f3d4", "f3h4", "f3e5", "f3g1", "f3g5", "h1g1", "a2a4"}));

    --position.ply;
    unmake_move(position, pawn);
    --position.ply;
    unmake_move(position, knight);
}

// Each piece's targets in its direction order, from d4 on an otherwise empty board (the white
// king on h2, the black king on h5 stand off every line from d4).
struct PieceOrderCase {
    const char* name;
    const char* fen;
    Texts moves;
    friend void PrintTo(const PieceOrderCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const PieceOrderCase PIECE_ORDER_CASES[] = {
    {"Knight", "8/8/8/7k/3N4/8/7K/8 w - - 0 1",
     {"d4b5", "d4f3", "d4f5", "d4b3", "d4c6", "d4e2", "d4e6", "d4c2"}},
    {"Bishop", "8/8/8/7k/3B4/8/7K/8 w - - 0 1",
     {"d4e5", "d4f6", "d4g7", "d4h8", "d4c3", "d4b2", "d4a1", "d4c5", "d4b6", "d4a7", "d4e3",
      "d4f2", "d4g1"}},
    {"Rook", "8/8/8/7k/3R4/8/7K/8 w - - 0 1",
     {"d4d5", "d4d6", "d4d7", "d4d8", "d4d3", "d4d2", "d4d1", "d4e4", "d4f4", "d4g4", "d4h4",
      "d4c4", "d4b4", "d4a4"}},
    // The queen walks west before east, unlike the rook.
    {"Queen", "8/8/8/7k/3Q4/8/7K/8 w - - 0 1",
     {"d4d5", "d4d6", "d4d7", "d4d8", "d4d3", "d4d2", "d4d1", "d4c4", "d4b4", "d4a4", "d4e4",
      "d4f4", "d4g4", "d4h4", "d4e5", "d4f6", "d4g7", "d4h8", "d4c3", "d4b2", "d4a1", "d4c5",
      "d4b6", "d4a7", "d4e3", "d4f2", "d4g1"}},
    {"King", "8/8/8/7k/3K4/8/8/8 w - - 0 1",
     {"d4e4", "d4c4", "d4c5", "d4e3", "d4d5", "d4d3", "d4e5", "d4c3"}},
};
// clang-format on

class PieceOrder : public tarvik_test::FreshEngineCases<PieceOrderCase> {};

TEST_P(PieceOrder, TargetsFollowTheDirectionTable) {
    load_fen(GetParam().fen);
    EXPECT_EQ(texts_from(generated(), sq("d4")), GetParam().moves);
    EXPECT_EQ(texts_from(generated(true), sq("d4")), Texts{});
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceOrder, ::testing::ValuesIn(PIECE_ORDER_CASES),
                         case_name<PieceOrderCase>);

TEST_F(MoveGeneration, RayStopsAtItsFirstCapture) {
    load_fen("4k3/8/8/8/8/p7/8/R3K3 w - - 0 1");
    EXPECT_EQ(texts_from(generated(), sq("a1")), (Texts{"a1a2", "a1a3", "a1b1", "a1c1", "a1d1"}));
    EXPECT_EQ(texts_of(generated(true)), Texts{"a1a3"});
}

// After 1. a3 d5 2. a4 d4 3. e4 the ghost on e3 is the only way d4xe3 exists.
TEST_F(MoveGeneration, EnPassantThroughTheGhost) {
    play({"a2a3", "d7d5", "a3a4", "d5d4", "e2e4"});
    ASSERT_EQ(position.board[sq("e3")], W_GHOST);

    const MoveList list = generated();
    const int capture = find_move(list, "d4e3");
    ASSERT_GE(capture, 0);
    EXPECT_EQ(list.moves[capture].en_passant, 1);
    EXPECT_EQ(list.moves[capture].captured, W_GHOST);
    ASSERT_LT(capture + 1, list.count);
    EXPECT_EQ(text_of(list.moves[capture + 1]), "d4d3");

    // Quiescence sees it too.
    EXPECT_EQ(texts_of(generated(true)), Texts{"d4e3"});
}

TEST_F(MoveGeneration, GhostSquareIsEmptyForOtherPieces) {
    // A black knight on f5 and a bishop on c5 after e2e4: both may use e3, the bishop's ray runs
    // on through it, and neither move is en passant.
    load_fen("4k3/8/8/2b2n2/4P3/8/8/7K b - e3 0 1");
    ASSERT_EQ(position.board[sq("e3")], W_GHOST);
    const MoveList list = generated();

    const int knight = find_move(list, "f5e3");
    ASSERT_GE(knight, 0);
    EXPECT_EQ(list.moves[knight].captured, W_GHOST);
    EXPECT_EQ(list.moves[knight].en_passant, 0);
    const Texts diagonal = texts_from(list, sq("c5"));
    EXPECT_NE(std::find(diagonal.begin(), diagonal.end(), "c5g1"), diagonal.end());
    const int bishop = find_move(list, "c5e3");
    ASSERT_GE(bishop, 0);
    EXPECT_EQ(list.moves[bishop].en_passant, 0);
    EXPECT_EQ(texts_of(generated(true)), Texts{});
}

// Promotions come as queen, rook, knight, bishop; captures toward the h-file (White) or the
// a-file (Black) first, the push last; in captures-only mode the same moves.
struct PromotionCase {
    const char* name;
    const char* fen;
    const char* pawn;
    Texts moves;
    std::vector<int> pieces;
    friend void PrintTo(const PromotionCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const PromotionCase PROMOTION_CASES[] = {
    {"White", "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7",
     {"a7b8q", "a7b8r", "a7b8n", "a7b8b", "a7a8q", "a7a8r", "a7a8n", "a7a8b"},
     {W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP}},
    {"WhiteBothCaptures", "n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7",
     {"b7c8q", "b7c8r", "b7c8n", "b7c8b", "b7a8q", "b7a8r", "b7a8n", "b7a8b", "b7b8q", "b7b8r",
      "b7b8n", "b7b8b"},
     {W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN, W_ROOK,
      W_KNIGHT, W_BISHOP}},
    {"BlackBothCaptures", "4k3/8/8/8/8/8/1p6/N1N1K3 b - - 0 1", "b2",
     {"b2a1q", "b2a1r", "b2a1n", "b2a1b", "b2c1q", "b2c1r", "b2c1n", "b2c1b", "b2b1q", "b2b1r",
      "b2b1n", "b2b1b"},
     {B_QUEEN, B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN, B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN, B_ROOK,
      B_KNIGHT, B_BISHOP}},
};
// clang-format on

class Promotions : public ::testing::TestWithParam<PromotionCase> {};

TEST_P(Promotions, FourPiecesInFixedOrder) {
    const PromotionCase& c = GetParam();
    load_fen(c.fen);
    for (bool captures : {false, true}) {
        const MoveList list = generated(captures);
        EXPECT_EQ(texts_from(list, sq(c.pawn)), c.moves) << "captures only: " << captures;
        std::vector<int> pieces;
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i].from == sq(c.pawn))
                pieces.push_back(list.moves[i].promotion);
        EXPECT_EQ(pieces, c.pieces);
    }
}

INSTANTIATE_TEST_SUITE_P(Pawns, Promotions, ::testing::ValuesIn(PROMOTION_CASES),
                         case_name<PromotionCase>);

// Something on e3 stops both steps of the e2 pawn; something on e4 stops only the double step.
struct BlockedPawnCase {
    const char* name;
    const char* square;
    Piece blocker;
    Texts moves;
    friend void PrintTo(const BlockedPawnCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const BlockedPawnCase BLOCKED_PAWN_CASES[] = {
    {"EnemyOnE3", "e3", B_KNIGHT, {}},
    {"OwnPieceOnE3", "e3", W_KNIGHT, {}},
    {"GhostOnE3", "e3", W_GHOST, {}},
    {"EnemyOnE4", "e4", B_KNIGHT, {"e2e3"}},
    {"Nothing", "e4", EMPTY, {"e2e4", "e2e3"}},
};
// clang-format on

class BlockedPawn : public ::testing::TestWithParam<BlockedPawnCase> {};

TEST_P(BlockedPawn, NeedsTrulyEmptySquares) {
    load_fen("4k3/8/8/8/8/8/4P3/K7 w - - 0 1");
    position.board[sq(GetParam().square)] = GetParam().blocker;
    rebuild_piece_list(position);
    EXPECT_EQ(texts_from(generated(), sq("e2")), GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(Pawns, BlockedPawn, ::testing::ValuesIn(BLOCKED_PAWN_CASES),
                         case_name<BlockedPawnCase>);

// Castling is generated whenever the rights and the empty squares allow it; whether the king
// starts on, crosses or lands on an attacked square is decided after the move is made.
struct CastlingCase {
    const char* name;
    const char* fen;
    const char* move;
    int kind;
    bool legal;
    friend void PrintTo(const CastlingCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const CastlingCase CASTLING_CASES[] = {
    {"ShortFree", "k7/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", CASTLE_WHITE_SHORT, true},
    {"ShortThroughAttackedF1", "k4r2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", CASTLE_WHITE_SHORT,
     false},
    {"ShortOntoAttackedG1", "k5r1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", CASTLE_WHITE_SHORT, false},
    {"ShortOutOfCheck", "k3r3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", CASTLE_WHITE_SHORT, false},
    {"LongWithAttackedB1", "1r5k/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", CASTLE_WHITE_LONG, true},
    {"LongThroughAttackedD1", "3r3k/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", CASTLE_WHITE_LONG, false},
    {"LongOutOfCheck", "4r2k/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", CASTLE_WHITE_LONG, false},
    {"BlackShortThroughAttackedF8", "r3k2r/8/8/8/8/8/6K1/5R2 b kq - 0 1", "e8g8",
     CASTLE_BLACK_SHORT, false},
    {"BlackLongFree", "r3k2r/8/8/8/8/8/6K1/5R2 b kq - 0 1", "e8c8", CASTLE_BLACK_LONG, true},
    {"BlackLongOntoAttackedC8", "r3k2r/8/8/8/8/8/6K1/2R5 b kq - 0 1", "e8c8", CASTLE_BLACK_LONG,
     false},
};
// clang-format on

class Castling : public tarvik_test::FreshEngineCases<CastlingCase> {};

TEST_P(Castling, GeneratedThenJudgedAfterTheMove) {
    const CastlingCase& c = GetParam();
    load_fen(c.fen);
    MoveList list = generated();
    const int index = find_move(list, c.move);
    ASSERT_GE(index, 0);
    Move& move = list.moves[index];
    EXPECT_EQ(move.castle, c.kind);
    make_move(position, move);
    EXPECT_EQ(move_is_legal(position, move), c.legal ? 1 : 0);
    unmake_move(position, move);
}

INSTANTIATE_TEST_SUITE_P(Kings, Castling, ::testing::ValuesIn(CASTLING_CASES),
                         case_name<CastlingCase>);

// Which castlings a position offers, from its rights and its history.
TEST_F(MoveGeneration, CastlingFollowsTheRightsOfTheSetUp) {
    struct Case {
        const char* fen;
        Texts castlings;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8g8", "e8c8"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", {"e1g1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", {"e8c8"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", {}},
        // A right whose rook is not at home is dropped.
        {"r3k3/8/8/8/8/8/8/R3K1R1 w KQkq - 0 1", {"e1c1"}},
    };
    for (const Case& c : cases) {
        load_fen(c.fen);
        Texts castlings;
        const MoveList list = generated();
        for (int i = 0; i < list.count; ++i)
            if (list.moves[i].castle != NO_CASTLE)
                castlings.push_back(text_of(list.moves[i]));
        EXPECT_EQ(castlings, c.castlings) << c.fen;
    }
}

TEST_F(MoveGeneration, NoCastlingAfterAnEditedSetUp) {
    load_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    finish_setup(position);
    for (int side : {WHITE, BLACK}) {
        position.side_to_move = side;
        const MoveList list = generated();
        for (int i = 0; i < list.count; ++i)
            EXPECT_EQ(list.moves[i].castle, NO_CASTLE) << text_of(list.moves[i]);
        EXPECT_EQ(list.count, 24);
    }
}

// In captures-only mode a castling is not recorded, and the pieces after the king in the piece
// list still get their captures.
TEST_F(MoveGeneration, CapturesOnlySkipsCastlingAndGoesOn) {
    load_fen("4k3/8/8/8/8/8/7p/4K2R w K - 0 1");
    ASSERT_GE(find_move(generated(), "e1g1"), 0);
    EXPECT_EQ(texts_of(generated(true)), Texts{"h1h2"});
    EXPECT_GE(find_move(generated(), "e1g1"), 0);
}

struct AttackCase {
    const char* name;
    const char* fen;
    const char* ghost; // a ghost placed on this square first, or nullptr
    const char* square;
    int colour;
    bool attacked;
    friend void PrintTo(const AttackCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const AttackCase ATTACK_CASES[] = {
    {"PawnAttacksDiagonallyForward", "4k3/8/8/8/8/8/3p4/K7 w - - 0 1", nullptr, "e1", BLACK, true},
    {"PawnAttacksOtherDiagonal", "4k3/8/8/8/8/8/3p4/K7 w - - 0 1", nullptr, "c1", BLACK, true},
    {"PawnDoesNotAttackAhead", "4k3/8/8/8/8/8/3p4/K7 w - - 0 1", nullptr, "d1", BLACK, false},
    {"PawnDoesNotAttackBackward", "4k3/8/8/8/8/8/3p4/K7 w - - 0 1", nullptr, "e3", BLACK, false},
    {"WhitePawnAttacksUpward", "4k3/8/8/8/8/3P4/8/K7 w - - 0 1", nullptr, "e4", WHITE, true},
    {"WhitePawnNotDownward", "4k3/8/8/8/8/3P4/8/K7 w - - 0 1", nullptr, "e2", WHITE, false},
    {"RookOnOpenFile", "4k3/8/8/4r3/8/8/8/4K3 w - - 0 1", nullptr, "e1", BLACK, true},
    {"RookThroughGhost", "4k3/8/8/4r3/8/8/8/4K3 w - - 0 1", "e3", "e1", BLACK, true},
    {"RookBlocked", "4k3/8/8/4r3/8/4N3/8/4K3 w - - 0 1", nullptr, "e1", BLACK, false},
    {"BishopOnDiagonal", "4k3/8/8/b7/8/8/8/4K3 w - - 0 1", nullptr, "e1", BLACK, true},
    {"BishopThroughGhost", "4k3/8/8/b7/8/8/8/4K3 w - - 0 1", "c3", "e1", BLACK, true},
    {"KnightJump", "4k3/8/8/8/8/3n4/8/4K3 w - - 0 1", nullptr, "e1", BLACK, true},
    {"KingGuardsAdjacentSquares", "8/8/8/8/8/3k4/8/4K3 w - - 0 1", nullptr, "e2", BLACK, true},
    {"NothingOnTheSquareItself", "4k3/8/8/8/8/8/8/4K2q w - - 0 1", nullptr, "h1", BLACK, false},
};
// clang-format on

class Attacks : public ::testing::TestWithParam<AttackCase> {};

TEST_P(Attacks, SquareAttackedByColour) {
    const AttackCase& c = GetParam();
    load_fen(c.fen);
    if (c.ghost != nullptr)
        position.board[sq(c.ghost)] = W_GHOST;
    EXPECT_EQ(square_attacked(position, sq(c.square), c.colour), c.attacked);
}

INSTANTIATE_TEST_SUITE_P(Squares, Attacks, ::testing::ValuesIn(ATTACK_CASES),
                         case_name<AttackCase>);

// The mover's king may not be left attacked: a pinned piece, a king stepping next to the other
// king, an en-passant capture that opens the fourth rank.
TEST_F(MoveGeneration, MovesThatExposeTheKingAreIllegal) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    };
    const Case cases[] = {
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e7", true},
        {"8/8/8/8/3k4/8/3K4/8 w - - 0 1", "d2d3", false},
        {"8/8/8/8/3k4/8/3K4/8 w - - 0 1", "d2c2", true},
        {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", "e4d3", false},
        {"8/8/8/8/k2Pp3/8/8/3K3Q b - d3 0 1", "e4d3", true},
    };
    for (const Case& c : cases) {
        load_fen(c.fen);
        MoveList list = generated();
        const int index = find_move(list, c.move);
        ASSERT_GE(index, 0) << c.fen << " " << c.move;
        make_move(position, list.moves[index]);
        EXPECT_EQ(move_is_legal(position, list.moves[index]), c.legal ? 1 : 0)
            << c.fen << " " << c.move;
        unmake_move(position, list.moves[index]);
    }
}

// The captures-only list finds its captures through the sets of occupied squares; it must be the
// full list's captures, en-passant captures and promotions, in the full list's order. Random
// games from positions rich in captures, pins, promotions and en passant.
TEST_F(MoveGeneration, CapturesOnlyListIsTheFullListsCapturesInOrder) {
    const char* starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    };
    std::mt19937 random(20261222);
    for (const char* start : starts) {
        for (int game = 0; game < 8; ++game) {
            load_fen(start);
            for (int n = 0; n < 80; ++n) {
                const MoveList full = generated();
                Texts expected;
                for (int i = 0; i < full.count; ++i) {
                    const Move& m = full.moves[i];
                    if (m.en_passant || m.promotion != 0 || is_piece(m.captured))
                        expected.push_back(text_of(m));
                }
                ASSERT_EQ(texts_of(generated(true)), expected) << start << " ply " << n;
                std::vector<Move> legal;
                for (int i = 0; i < full.count; ++i) {
                    Move move = full.moves[i];
                    make_move(position, move);
                    if (move_is_legal(position, move))
                        legal.push_back(full.moves[i]);
                    unmake_move(position, move);
                }
                if (legal.empty())
                    break;
                make_move(position, legal[random() % legal.size()]);
            }
        }
    }
}

} // namespace
