// Make and unmake: every kind of move changes exactly what it should, and taking it back restores
// every field of the position, the en-passant ghost included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "board/attacks.h"
#include "board/game_move.h"
#include "board/make_unmake.h"
#include "board/zobrist.h"
#include "board_state.h"
#include "engine/game.h"
#include "engine/parse_move.h"

namespace {

using namespace tarvik_test;

constexpr int TEST_PLY = 3;
constexpr int CLOCK_BEFORE = 5;

struct MoveKindCase {
    const char* name;
    const char* fen;
    const char* move;
    int promotion;                                    // promotion code of the move, or 0
    std::vector<std::pair<const char*, Piece>> after; // cells right after make_move
    std::vector<const char*> touched;                 // squares whose touch count goes up by 1
    std::vector<std::pair<const char*, const char*>> carried; // entries moving with a piece
    const char* victim; // the captured piece's square, or nullptr
    int halfmove_after;
    friend void PrintTo(const MoveKindCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const MoveKindCase MOVE_KIND_CASES[] = {
    {"QuietKnight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", 0,
     {{"f3", W_KNIGHT}, {"g1", EMPTY}}, {"g1", "f3"}, {{"g1", "f3"}}, nullptr, CLOCK_BEFORE + 1},
    {"QuietKing", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", 0, {{"d2", W_KING}, {"e1", EMPTY}},
     {"e1", "d2"}, {{"e1", "d2"}}, nullptr, CLOCK_BEFORE + 1},
    {"Capture", "4k3/8/8/3p4/4B3/8/8/4K3 w - - 0 1", "e4d5", 0, {{"d5", W_BISHOP}, {"e4", EMPTY}},
     {"e4", "d5"}, {{"e4", "d5"}}, "d5", 0},
    {"DoubleStep", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 0,
     {{"e4", W_PAWN}, {"e3", W_GHOST}, {"e2", EMPTY}}, {"e2", "e4"}, {{"e2", "e4"}}, nullptr, 0},
    {"EnPassantWhite", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0,
     {{"d6", W_PAWN}, {"d5", EMPTY}, {"e5", EMPTY}}, {"e5", "d6", "d5"}, {{"e5", "d6"}}, "d5", 0},
    {"EnPassantBlack", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", 0,
     {{"e3", B_PAWN}, {"e4", EMPTY}, {"d4", EMPTY}}, {"d4", "e3", "e4"}, {{"d4", "e3"}}, "e4", 0},
    {"WhiteShortCastling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0,
     {{"g1", W_KING}, {"f1", W_ROOK}, {"e1", EMPTY}, {"h1", EMPTY}}, {"e1", "f1", "g1", "h1"},
     {{"e1", "g1"}, {"h1", "f1"}}, nullptr, CLOCK_BEFORE + 1},
    {"WhiteLongCastling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 0,
     {{"c1", W_KING}, {"d1", W_ROOK}, {"e1", EMPTY}, {"a1", EMPTY}}, {"e1", "d1", "c1", "a1"},
     {{"e1", "c1"}, {"a1", "d1"}}, nullptr, CLOCK_BEFORE + 1},
    {"BlackShortCastling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", 0,
     {{"g8", B_KING}, {"f8", B_ROOK}, {"e8", EMPTY}, {"h8", EMPTY}}, {"e8", "f8", "g8", "h8"},
     {{"e8", "g8"}, {"h8", "f8"}}, nullptr, CLOCK_BEFORE + 1},
    {"BlackLongCastling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 0,
     {{"c8", B_KING}, {"d8", B_ROOK}, {"e8", EMPTY}, {"a8", EMPTY}}, {"e8", "d8", "c8", "a8"},
     {{"e8", "c8"}, {"a8", "d8"}}, nullptr, CLOCK_BEFORE + 1},
    {"PromotionToQueen", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", W_QUEEN,
     {{"a8", W_QUEEN}, {"a7", EMPTY}}, {"a7", "a8"}, {{"a7", "a8"}}, nullptr, 0},
    {"UnderpromotionToKnight", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", W_KNIGHT,
     {{"a8", W_KNIGHT}, {"a7", EMPTY}}, {"a7", "a8"}, {{"a7", "a8"}}, nullptr, 0},
    {"PromotionWithCapture", "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", W_ROOK,
     {{"b8", W_ROOK}, {"a7", EMPTY}}, {"a7", "b8"}, {{"a7", "b8"}}, "b8", 0},
    {"BlackPromotionWithCapture", "4k3/8/8/8/8/8/1p6/N3K3 b - - 0 1", "b2a1", B_BISHOP,
     {{"a1", B_BISHOP}, {"b2", EMPTY}}, {"b2", "a1"}, {{"b2", "a1"}}, "a1", 0},
    // The rook's corner counts as touched, which ends castling on that side.
    {"CaptureOfCornerRook", "r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1", "g2a8", 0,
     {{"a8", W_BISHOP}, {"g2", EMPTY}}, {"g2", "a8"}, {{"g2", "a8"}}, "a8", 0},
};
// clang-format on

class MoveKinds : public tarvik_test::FreshEngineCases<MoveKindCase> {};

TEST_P(MoveKinds, MakeChangesWhatItShouldAndUnmakeRestoresEverything) {
    const MoveKindCase& c = GetParam();
    load_fen(c.fen);
    position.halfmove_clock = CLOCK_BEFORE;
    position.ply = TEST_PLY;
    const BoardState before = capture_state();

    MoveList list = generated();
    const int index = find_move(list, c.move, c.promotion);
    ASSERT_GE(index, 0) << c.move;
    Move& move = list.moves[index];
    make_move(position, move);

    for (const auto& [square, piece] : c.after)
        EXPECT_EQ(int{position.board[sq(square)]}, int{piece}) << square;
    std::vector<Square> raised;
    for (Square s = 0; s < BOARD_CELLS; ++s)
        if (position.touch_count[s] != before.touches[s]) {
            EXPECT_EQ(position.touch_count[s], before.touches[s] + 1) << s;
            raised.push_back(s);
        }
    std::vector<Square> expected_raised;
    for (const char* square : c.touched)
        expected_raised.push_back(sq(square));
    std::sort(expected_raised.begin(), expected_raised.end());
    EXPECT_EQ(raised, expected_raised);
    for (const auto& [from, to] : c.carried) {
        const int slot = before.slots[sq(from)];
        EXPECT_EQ(int{position.square_slot[sq(to)]}, slot) << from << to;
        EXPECT_EQ(int{position.piece_squares[slot]}, sq(to)) << from << to;
        EXPECT_EQ(int{position.square_slot[sq(from)]}, 0) << from;
    }
    if (c.victim != nullptr) {
        const int slot = before.slots[sq(c.victim)];
        EXPECT_EQ(int{move.captured_slot}, slot);
        EXPECT_EQ(int{position.piece_squares[slot]}, 0);
    } else {
        EXPECT_EQ(int{move.captured_slot}, 0);
    }
    EXPECT_EQ(position.piece_count, before.count);
    EXPECT_EQ(position.halfmove_clock, c.halfmove_after);
    EXPECT_EQ(position.halfmove_save[TEST_PLY], CLOCK_BEFORE);
    EXPECT_EQ(position.side_to_move, 1 - before.side);
    // The king squares follow the kings, and only a castling sets its side's flag.
    EXPECT_EQ(int{position.board[position.white_king_square]}, int{W_KING});
    EXPECT_EQ(int{position.board[position.black_king_square]}, int{B_KING});
    const bool white_castles =
        move.castle == CASTLE_WHITE_SHORT || move.castle == CASTLE_WHITE_LONG;
    const bool black_castles =
        move.castle == CASTLE_BLACK_SHORT || move.castle == CASTLE_BLACK_LONG;
    EXPECT_EQ(int{position.white_castled}, white_castles ? 1 : 0);
    EXPECT_EQ(int{position.black_castled}, black_castles ? 1 : 0);
    EXPECT_TRUE(position_is_consistent(position));

    unmake_move(position, move);
    EXPECT_EQ(first_difference(before, capture_state()), "");
    EXPECT_TRUE(position_is_consistent(position));
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveKinds, ::testing::ValuesIn(MOVE_KIND_CASES),
                         case_name<MoveKindCase>);

TEST(CornerCapture, EndsCastlingOnThatSideWhileOnTheBoard) {
    load_fen("r3k2r/8/8/8/8/8/6B1/R3K2R w KQkq - 0 1");
    position.ply = 1;
    MoveList list = generated();
    Move& capture = list.moves[find_move(list, "g2a8")];
    make_move(position, capture);
    const MoveList replies = generated();
    EXPECT_GE(find_move(replies, "e8g8"), 0);
    EXPECT_EQ(find_move(replies, "e8c8"), -1);
    unmake_move(position, capture);
}

// Sequences of nested moves around the en-passant ghost. Each unmake must give back exactly the
// position its make started from: the ghost the move cleared is put back (the opponent's
// en-passant right survives a tried move), the ghost it placed is gone.
struct GhostCase {
    const char* name;
    const char* fen;
    std::vector<const char*> moves;
    friend void PrintTo(const GhostCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const GhostCase GHOST_CASES[] = {
    {"QuietMoveKeepsTheGhost", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", {"e8d7"}},
    {"EnPassantTakenBack", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", {"d4e3"}},
    {"KnightOntoTheGhostSquare", "4k3/8/8/5n2/3pP3/8/8/4K3 b - e3 0 1", {"f5e3"}},
    {"DoubleStepReplacesTheGhost", "4k3/2p5/8/8/3pP3/8/8/4K3 b - e3 0 1", {"c7c5"}},
    {"DoubleStepThenEnPassant", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", {"e2e4", "d4e3", "e1d1"}},
    {"OpeningWithEnPassant", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {"e2e4", "c7c5", "e4e5", "d7d5", "e5d6", "d8d6"}},
};
// clang-format on

class GhostSequences : public tarvik_test::FreshEngineCases<GhostCase> {};

TEST_P(GhostSequences, EachUnmakeRestoresThePositionExactly) {
    const GhostCase& c = GetParam();
    load_fen(c.fen);
    position.ply = 1;
    std::vector<BoardState> states;
    std::vector<MoveList> lists;
    std::vector<int> indices;
    lists.reserve(c.moves.size());
    for (const char* text : c.moves) {
        states.push_back(capture_state());
        lists.push_back(generated());
        const int index = find_move(lists.back(), text);
        ASSERT_GE(index, 0) << text;
        indices.push_back(index);
        make_move(position, lists.back().moves[index]);
        ASSERT_EQ(move_is_legal(position, lists.back().moves[index]), 1) << text;
        ASSERT_TRUE(position_is_consistent(position)) << text;
        ++position.ply;
    }
    for (std::size_t i = c.moves.size(); i-- > 0;) {
        --position.ply;
        unmake_move(position, lists[i].moves[indices[i]]);
        EXPECT_EQ(first_difference(states[i], capture_state()), "")
            << "after taking back " << c.moves[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Ghosts, GhostSequences, ::testing::ValuesIn(GHOST_CASES),
                         case_name<GhostCase>);

// Chess960 castlings, named king takes own rook: the king and the rook may stay where they stand
// or swap squares, and taking the move back restores everything.
struct Chess960CastlingCase {
    const char* name;
    const char* fen;
    const char* move;
    std::vector<std::pair<const char*, Piece>> after; // cells right after make_move
};

// clang-format off
const Chess960CastlingCase CHESS960_CASTLING_CASES[] = {
    {"KingStays", "4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1",
     {{"g1", W_KING}, {"f1", W_ROOK}, {"h1", EMPTY}}},
    {"RookStays", "4k3/8/8/8/8/8/8/1K3R2 w F - 0 1", "b1f1",
     {{"g1", W_KING}, {"f1", W_ROOK}, {"b1", EMPTY}}},
    {"ShortSwap", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", {{"g1", W_KING}, {"f1", W_ROOK}}},
    {"LongSwap", "4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", {{"c1", W_KING}, {"d1", W_ROOK}}},
    {"LongFromTheBFile", "4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1",
     {{"c1", W_KING}, {"d1", W_ROOK}, {"a1", EMPTY}, {"b1", EMPTY}}},
    {"BlackLongKingStays", "r1k5/8/8/8/8/8/8/4K3 b a - 0 1", "c8a8",
     {{"c8", B_KING}, {"d8", B_ROOK}, {"a8", EMPTY}}},
    {"BlackRookOnTheKingsTarget", "1k4r1/8/8/8/8/8/8/4K3 b g - 0 1", "b8g8",
     {{"g8", B_KING}, {"f8", B_ROOK}, {"b8", EMPTY}}},
};
// clang-format on

class Chess960Castlings : public tarvik_test::FreshEngineCases<Chess960CastlingCase> {
  protected:
    void SetUp() override {
        FreshEngineCases::SetUp();
        chess960 = true;
    }
    void TearDown() override { chess960 = false; }
};

TEST_P(Chess960Castlings, MakePlacesKingAndRookAndUnmakeRestoresEverything) {
    const Chess960CastlingCase& c = GetParam();
    load_fen(c.fen);
    position.halfmove_clock = CLOCK_BEFORE;
    position.ply = TEST_PLY;
    const BoardState before = capture_state();
    const Key key = position_key(position), extras = castling_en_passant_key(position);

    MoveList list = generated();
    const int index = find_move(list, c.move);
    ASSERT_GE(index, 0) << c.move;
    Move& move = list.moves[index];
    ASSERT_NE(move.castle, NO_CASTLE);
    const int piece = position.board[move.from];
    make_move(position, move);
    EXPECT_TRUE(move_is_legal(position, move));
    for (const auto& [square, expected] : c.after)
        EXPECT_EQ(int{position.board[sq(square)]}, int{expected}) << square;
    EXPECT_EQ(position.halfmove_clock, CLOCK_BEFORE + 1);
    EXPECT_EQ(int{move.captured_slot}, 0);
    EXPECT_EQ(position.white_castled + position.black_castled, 1);
    EXPECT_TRUE(position_is_consistent(position));
    EXPECT_EQ(key_after_move(key, extras, castling_en_passant_key(position), move, piece),
              position_key(position));

    unmake_move(position, move);
    EXPECT_EQ(first_difference(before, capture_state()), "");
    EXPECT_TRUE(position_is_consistent(position));
}

INSTANTIATE_TEST_SUITE_P(Moves, Chess960Castlings, ::testing::ValuesIn(CHESS960_CASTLING_CASES),
                         case_name<Chess960CastlingCase>);

// Random games, the same every run: in every position each legal move is made and taken back
// without a trace, the legality shortcuts and the check found from a legal move agree with the
// full tests, and the move chosen leaves the same position whether the search's make_move plays
// it or the parser and play_game_move do, as for a move the opponent typed.
void play_random_games(const std::vector<const char*>& starts, unsigned seed) {
    constexpr int GAMES_PER_START = 6;
    constexpr int PLIES_PER_GAME = 120;
    std::mt19937 random(seed);
    for (const char* start : starts) {
        for (int game = 0; game < GAMES_PER_START; ++game) {
            load_fen(start);
            position_refused = false;
            position.ply = 1;
            for (int n = 0; n < PLIES_PER_GAME; ++n) {
                const BoardState before = capture_state();
                MoveList list = generated();
                const bool was_in_check = in_check(position);
                const SquareSet answers = was_in_check ? check_answer_squares(position) : 0;
                std::vector<int> legal;
                for (int i = 0; i < list.count; ++i) {
                    const bool may_answer = may_answer_check(position, list.moves[i], answers);
                    make_move(position, list.moves[i]);
                    const int full = move_is_legal(position, list.moves[i]);
                    // In check, a move that the answer squares rule out is illegal.
                    if (was_in_check && !may_answer) {
                        ASSERT_EQ(full, 0)
                            << start << " ply " << n << " " << text_of(list.moves[i]);
                    }
                    // The shortcut that knows whether the king was in check must agree.
                    ASSERT_EQ(move_is_legal_known(position, list.moves[i], was_in_check), full)
                        << start << " ply " << n << " " << text_of(list.moves[i]);
                    // So must the check found from the move alone.
                    if (full) {
                        ASSERT_EQ(move_gives_check(position, list.moves[i]), in_check(position))
                            << start << " ply " << n << " " << text_of(list.moves[i]);
                        legal.push_back(i);
                    }
                    unmake_move(position, list.moves[i]);
                    ASSERT_EQ(first_difference(before, capture_state()), "")
                        << start << " ply " << n << " " << text_of(list.moves[i]);
                }
                if (legal.empty())
                    break;
                // Castling, en passant, promotions and the double steps that allow en passant
                // are rare in random play: half the time one of them is played when there is one.
                std::vector<int> special;
                for (int i : legal) {
                    const Move& m = list.moves[i];
                    const bool pawn =
                        position.board[m.from] == W_PAWN || position.board[m.from] == B_PAWN;
                    const bool double_step = pawn && (m.to == m.from + 24 || m.to + 24 == m.from);
                    if (m.castle != NO_CASTLE || m.en_passant || m.promotion != 0 || double_step)
                        special.push_back(i);
                }
                const std::vector<int>& pool = !special.empty() && random() % 2 ? special : legal;
                Move& move = list.moves[pool[random() % pool.size()]];
                make_move(position, move);
                BoardState made = capture_state();
                unmake_move(position, move);
                // Played as the interface types it: parsed from its text.
                Move typed;
                ASSERT_EQ(parse_move(text_of(move).c_str(), typed), 0) << text_of(move);
                play_game_move(typed);
                position.side_to_move ^= 1;
                BoardState played = capture_state();
                // The game rebuilds its piece list in square order; the search keeps its own.
                made.squares = played.squares;
                made.slots = played.slots;
                made.count = played.count;
                ASSERT_EQ(first_difference(made, played), "")
                    << start << " ply " << n << " " << text_of(move);
                ASSERT_TRUE(position_is_consistent(position)) << start << " ply " << n;
            }
        }
    }
}

TEST(RandomGames, MakeAgreesWithTheGameMoveAndUnmakeLeavesNoTrace) {
    reset_engine_state();
    play_random_games({"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                       "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                       "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                       "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
                      20261222);
}

// The same in Chess960, from starts where a castling leaves the king where it stands (g- and
// c-file kings), leaves the rook where it stands (rooks on f and d), or swaps king and rook.
TEST(RandomGames, Chess960MakeAgreesWithTheGameMoveAndUnmakeLeavesNoTrace) {
    reset_engine_state();
    chess960 = true;
    play_random_games({"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
                       "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
                       "r1kr4/pppppppp/8/8/8/8/PPPPPPPP/R1KR4 w DAda - 0 1",
                       "1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 w GBgb - 0 1",
                       "3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3RKR2 w FDfd - 0 1",
                       "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/RK4R1 w GAga - 0 1"},
                      20270101);
    chess960 = false;
}

} // namespace
