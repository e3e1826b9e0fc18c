// The game as the interface plays it: moves typed and answered, set-ups by edit mode and by FEN,
// refused set-ups, long games; and the game record that play_game_move keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/game_move.h"
#include "board/make_unmake.h"
#include "board_state.h"
#include "engine/game.h"
#include "engine/parse_move.h"
#include "engine_process.h"

namespace {

using namespace tarvik_test;
using Lines = std::vector<std::string>;

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The engine's replies to `input` (a "quit" is added), without the start-up and new-game
// greetings; a perft report is cut after its leaf count, since its time varies.
Lines replies(const std::string& input) {
    const EngineRun run = run_engine(input + "quit\n");
    EXPECT_EQ(run.exit_status, 0) << input;
    EXPECT_FALSE(run.timed_out) << input;
    Lines kept;
    for (std::string line : lines_of(run.output)) {
        if (starts_with(line, "tellics ") || starts_with(line, "Error opening book file"))
            continue;
        if (starts_with(line, "perft "))
            line = line.substr(0, line.find(','));
        kept.push_back(line);
    }
    return kept;
}

struct TranscriptCase {
    const char* name;
    const char* input;
    Lines expected;
    friend void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name; }
};

// Every input starts with "force", so the engine only keeps the game; "perft 1" shows how many
// legal moves the side to move has, which tells whether a move was really played.
// clang-format off
const TranscriptCase TRANSCRIPT_CASES[] = {
    // Move text: only the exact lower-case text of a legal move is accepted.
    {"AcceptedMovesAreSilent", "force\ne2e4\ne7e5\nperft 1\n", {"perft 1: 29 leaves"}},
    {"UpperCaseIsIllegal", "force\nE2E4\nperft 1\n", {"Illegal move: E2E4", "perft 1: 20 leaves"}},
    {"TrailingBlankIsIllegal", "force\ne2e4 \n", {"Illegal move: e2e4 "}},
    {"OtherShapesAreIgnored", "force\ne2-e4\nperft 1\n", {"perft 1: 20 leaves"}},
    {"MoveOfTheSideNotToMove", "force\ne7e5\n", {"Illegal move: e7e5"}},
    {"PinnedPieceMayNotMove", "force\ne2e4\ne7e5\nd1h5\nf7f6\nf7f5\ng7g6\n",
     {"Illegal move: f7f6", "Illegal move: f7f5"}},
    // An illegal try with the pinned bishop must not cost Black the en-passant capture.
    {"GhostSurvivesAnIllegalTry",
     "force\nc2c3\nd7d5\nd1a4\nc8d7\na2a3\nd5d4\ne2e4\nd7e6\nd4e3\ne4e5\nd2e3\nperft 1\n",
     {"Illegal move: d7e6", "Illegal move: e4e5", "perft 1: 22 leaves"}},
    {"EnPassantOnlyRightAfterTheDoubleStep",
     "force\ne2e4\na7a6\ne4e5\nd7d5\nb1c3\nb8c6\ne5d6\n", {"Illegal move: e5d6"}},
    // Promotions: the letter is required, in lower case, and chooses the piece.
    {"PromotionNeedsItsLetter",
     "force\nsetboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\ne7e8\ne7e8Q\ne7e8q\na2a1\nperft 1\n",
     {"Illegal move: e7e8", "Illegal move: e7e8Q", "perft 1: 25 leaves"}},
    {"PromotesToRook", "force\nsetboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\ne7e8r\na2a1\nperft 1\n",
     {"perft 1: 18 leaves"}},
    {"PromotesToBishop", "force\nsetboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\ne7e8b\na2a1\nperft 1\n",
     {"perft 1: 12 leaves"}},
    {"PromotesToKnight", "force\nsetboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\ne7e8n\na2a1\nperft 1\n",
     {"perft 1: 9 leaves"}},
    {"BlackPromotesToKnight",
     "force\nsetboard 4k3/8/8/8/8/8/4p3/K7 b - - 0 1\ne2e1n\na1a2\nperft 1\n",
     {"perft 1: 9 leaves"}},
    // Castling typed as the king's move, and the rights a FEN record grants.
    {"OpponentCastles",
     "force\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\ne1g1\ne8c8\nh1h2\nf1f7\nperft 1\n",
     {"Illegal move: h1h2", "perft 1: 21 leaves"}},
    {"NoCastlingThroughCheck", "force\nsetboard k4r2/8/8/8/8/8/8/4K2R w K - 0 1\ne1g1\n",
     {"Illegal move: e1g1"}},
    {"CastlingRightsFromFen",
     "force\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1\ne1g1\ne1c1\ne8c8\ne8g8\n",
     {"Illegal move: e1g1", "Illegal move: e8c8"}},
    {"NoCastlingRightsFromFen", "force\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1\ne1g1\ne1c1\n",
     {"Illegal move: e1g1", "Illegal move: e1c1"}},
    // The FEN en-passant square becomes the ghost, when a pawn really just stepped over it.
    {"EnPassantSquareFromFen",
     "force\nsetboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3\nd4e3\ne4e5\n",
     {"Illegal move: e4e5"}},
    {"NoEnPassantSquareInFen",
     "force\nsetboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3\nd4e3\n",
     {"Illegal move: d4e3"}},
    {"EnPassantSquareWithoutItsPawn", "force\nsetboard 4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1\nd4e3\n",
     {"Illegal move: d4e3"}},
    // Edit mode.
    {"EditTwoKings", "force\nedit\n#\nKe1\nc\nKe8\n.\nperft 1\ne1e2\ne8d8\nperft 1\n",
     {"perft 1: 5 leaves", "perft 1: 8 leaves"}},
    {"EditIgnoresLinesThatNameNoSquare",
     "force\nedit\n#\nKe1\nPi2\nP9a\nP\nnew\nquit\ne2e4\nc\nKe8\n.\nperft 1\n",
     {"perft 1: 5 leaves"}},
    {"EditEmptiesASquareForAnyOtherLetter", "force\nedit\nxe2\n.\nperft 1\n",
     {"perft 1: 29 leaves"}},
    {"EditLowerCaseLetterTakesTheCurrentColour", "force\nedit\n#\nKe1\npa7\nc\nKe8\n.\nperft 1\n",
     {"perft 1: 9 leaves"}},
    {"EditGivesNoCastling",
     "force\nedit\n#\nKe1\nRa1\nRh1\nc\nKe8\nRa8\nRh8\n.\ne1g1\ne1c1\nperft 1\n",
     {"Illegal move: e1g1", "Illegal move: e1c1", "perft 1: 24 leaves"}},
    {"EditKeepsTheSideToMove", "force\ne2e4\nedit\n#\nKe1\nc\nKe8\nPe7\n.\nperft 1\ne1e2\ne7e5\n",
     {"perft 1: 6 leaves", "Illegal move: e1e2"}},
    // A ghost whose pawn the edit removed offers no en-passant capture, and trying moves does
    // not bring a pawn back.
    {"EditDropsAGhostWithoutItsPawn",
     "force\ne2e4\nedit\nxe4\nc\nPd4\n.\nperft 1\nd4e3\nd4d3\nperft 1\n",
     {"perft 1: 21 leaves", "Illegal move: d4e3", "perft 1: 24 leaves"}},
    {"EditKeepsAGhostWithItsPawn", "force\ne2e4\nedit\nc\nPd4\nxe7\n.\nd4e3\nperft 1\n",
     {"perft 1: 31 leaves"}},
    // A refused set-up is left by the next playable one.
    {"PlayableEditAfterARefusedOne", "force\nedit\n#\nKe1\n.\nedit\nc\nKe8\n.\nperft 1\n",
     {"tellusererror Illegal position", "perft 1: 5 leaves"}},
    {"PlayableFenAfterARefusedOne",
     "force\nsetboard garbage\nsetboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\nperft 1\n",
     {"tellusererror Illegal position", "perft 1: 5 leaves"}},
};
// clang-format on

class Transcripts : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(Transcripts, RepliesExactly) {
    EXPECT_EQ(replies(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Game, Transcripts, ::testing::ValuesIn(TRANSCRIPT_CASES),
                         case_name<TranscriptCase>);

// Set-ups that cannot be played are refused; until a playable one or a new game arrives every
// move is illegal, nothing is searched and perft declines. Then everything works again.
struct RefusedCase {
    const char* name;
    const char* setup;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const RefusedCase REFUSED_CASES[] = {
    {"EditWithoutKing", "edit\n#\nKe1\n.\n"},
    {"EditWithTwoWhiteKings", "edit\n#\nKe1\nKd1\nc\nKe8\n.\n"},
    {"EditWithMoreThan32Pieces", "edit\nPe4\n.\n"},
    {"FenGarbage", "setboard garbage\n"},
    {"FenTruncated", "setboard rnbqkbnr/pppppppp/8/8 w - - 0 1\n"},
    {"FenBadSide", "setboard 4k3/8/8/8/8/8/8/4K3 x - - 0 1\n"},
    {"FenBadCastlingField", "setboard 4k3/8/8/8/8/8/8/4K3 w X - 0 1\n"},
    {"FenWithoutKing", "setboard 8/8/8/8/8/8/8/4K3 w - - 0 1\n"},
    {"FenWithMoreThan32Pieces",
     "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"},
    {"FenSideNotToMoveInCheck", "setboard 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\n"},
};
// clang-format on

class RefusedSetups : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSetups, EveryMoveIsIllegalUntilANewGame) {
    const std::string input = std::string("force\n") + GetParam().setup +
                              "e2e4\ne1e2\ng1g2\ngo\nperft 1\nnew\nforce\ne2e4\nperft 1\n";
    EXPECT_EQ(replies(input), (Lines{"tellusererror Illegal position", "Illegal move: e2e4",
                                     "Illegal move: e1e2", "Illegal move: g1g2",
                                     "Error (illegal position): perft", "perft 1: 20 leaves"}));
}

INSTANTIATE_TEST_SUITE_P(Game, RefusedSetups, ::testing::ValuesIn(REFUSED_CASES),
                         case_name<RefusedCase>);

// An edit that leaves the side not to move in check is taken at its "." ("black" may still
// follow), but every move and search that would start in it is refused, until a new game.
TEST(EngineGame, EditWithTheSideNotToMoveInCheckRefusesMovesAndSearches) {
    const std::string input = "force\nedit\n#\nKe1\nRe2\nc\nKe8\n.\ne2e4\ne1e2\ngo\nperft 1\n"
                              "new\nforce\ne2e4\nperft 1\n";
    const std::string refused = "tellusererror Illegal position";
    EXPECT_EQ(replies(input),
              (Lines{refused, "Illegal move: e2e4", refused, "Illegal move: e1e2", refused,
                     "Error (illegal position): perft", "perft 1: 20 leaves"}));
}

TEST(EngineGame, ThinksAgainAfterARefusedSetupAndNew) {
    const Lines lines = replies("edit\n#\n.\ne2e4\nnew\nsd 1\ne2e4\n");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "tellusererror Illegal position");
    EXPECT_EQ(lines[1], "Illegal move: e2e4");
    EXPECT_TRUE(starts_with(lines.back(), "move ")) << lines.back();
}

// 600 plies overflow nothing: the record stops growing, the game goes on, and the engine still
// finds a move.
TEST(EngineGame, SixHundredPliesInForceMode) {
    std::string input = "force\n";
    for (int round = 0; round < 150; ++round)
        input += "g1f3\ng8f6\nf3g1\nf6g8\n";
    input += "perft 1\nsd 1\ngo\n";
    const Lines lines = replies(input);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "perft 1: 20 leaves");
    int moves = 0;
    for (const std::string& line : lines) {
        EXPECT_FALSE(starts_with(line, "Illegal move")) << line;
        moves += starts_with(line, "move ") ? 1 : 0;
    }
    EXPECT_EQ(moves, 1);
}

// Perft walks the board, which a running search has moves made on: during a search it is
// declined, and the search goes on to its move.
TEST(EngineGame, PerftIsDeclinedDuringASearch) {
    EngineOptions options;
    options.writes = {"st 2\ngo\n", "perft 3\n"};
    options.pause_ms = 300;
    options.close_after = "move ";
    const EngineRun run = run_engine(options);
    EXPECT_EQ(run.exit_status, 0);
    int declined = 0, moves = 0;
    for (const std::string& line : lines_of(run.output)) {
        EXPECT_FALSE(starts_with(line, "perft 3:")) << line;
        declined += line == "Error (search in progress): perft 3" ? 1 : 0;
        moves += starts_with(line, "move ") ? 1 : 0;
    }
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(moves, 1);
}

// --- The game record, through play_game_move ---

class GameRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        set_initial_position(true);
    }

    // Plays a typed move through the parser, as the main loop does; fails when it is refused.
    static void play_typed(const char* text) {
        Move move;
        ASSERT_EQ(parse_move(text, move), 0) << text;
        play_game_move(move);
        position.side_to_move ^= 1;
    }
};

TEST_F(GameRecord, FirstPliesAreRecordedAsTextAndSnapshots) {
    play_typed("e2e4");
    EXPECT_EQ(position.board[sq("e3")], W_GHOST);
    play_typed("e7e5");
    play_typed("g1f3");
    EXPECT_STREQ(move_history_text, "e2e4e7e5g1f3");
    EXPECT_EQ(game_move_count, 3);
    EXPECT_EQ(position_count, 3);
    // The snapshot of a double step never holds its ghost.
    EXPECT_EQ(position_history[0][sq("e4")], W_PAWN);
    EXPECT_EQ(position_history[0][sq("e3")], EMPTY);
    EXPECT_EQ(position_history[0][sq("e2")], EMPTY);
    EXPECT_TRUE(position_is_consistent(position));
}

TEST_F(GameRecord, WithoutBookNoTextIsRecorded) {
    play_typed("e2e4");
    set_initial_position(false);
    play_typed("d2d4");
    EXPECT_EQ(game_move_count, NO_BOOK_MOVE_COUNT + 1);
    EXPECT_STREQ(move_history_text, "e2e4");
}

TEST_F(GameRecord, SetUpsKeepTheBookOut) {
    load_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(game_move_count, NO_BOOK_MOVE_COUNT);
    EXPECT_EQ(position_count, 0);
}

// Knights going out and back: after 20 plies the text stops, once the record is full the
// snapshots stop, and the game goes on past that without writing beyond either.
TEST_F(GameRecord, LongGameStopsRecordingButGoesOn) {
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string first_twenty;
    const int plies = MAX_GAME_POSITIONS + 100;
    for (int i = 0; i < plies; ++i) {
        if (i < BOOK_PLIES)
            first_twenty += shuffle[i % 4];
        play_typed(shuffle[i % 4]);
    }
    EXPECT_EQ(move_history_text, first_twenty);
    EXPECT_EQ(game_move_count, plies);
    EXPECT_EQ(position_count, MAX_GAME_POSITIONS);
    EXPECT_EQ(position.halfmove_clock, plies);
    EXPECT_TRUE(position_is_consistent(position));
    MoveList list = generated();
    EXPECT_EQ(list.count, 20);
}

TEST_F(GameRecord, ParsedMoveFields) {
    Move move;
    ASSERT_EQ(parse_move("e2e4", move), 0);
    EXPECT_EQ(move.from, 42);
    EXPECT_EQ(move.to, 66);
    EXPECT_EQ(move.promotion, 0);
    EXPECT_EQ(move.castle, 0);
    EXPECT_EQ(move.en_passant, 0);

    load_fen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    ASSERT_EQ(parse_move("e7e8q", move), 0);
    EXPECT_EQ(move.promotion, W_QUEEN);
    load_fen("4k3/8/8/8/8/8/4p3/K7 b - - 0 1");
    ASSERT_EQ(parse_move("e2e1n", move), 0);
    EXPECT_EQ(move.promotion, B_KNIGHT);
}

// The parser's trial moves change nothing, the ghost included: an illegal move tried first
// leaves the en-passant capture to be found.
TEST_F(GameRecord, RefusedMoveLeavesThePositionAlone) {
    for (const char* text : {"c2c3", "d7d5", "d1a4", "c8d7", "a2a3", "d5d4", "e2e4"})
        play_typed(text);
    const BoardState before = capture_state();
    Move move;
    EXPECT_EQ(parse_move("d7e6", move), 1);
    EXPECT_EQ(parse_move("d4e4", move), 1);
    EXPECT_EQ(first_difference(before, capture_state()), "");
    ASSERT_EQ(parse_move("d4e3", move), 0);
    EXPECT_EQ(move.en_passant, 1);
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

// Each kind of typed move does its whole job on the board and in the counts.
struct PlayedCase {
    const char* name;
    const char* fen;
    const char* move;
    std::vector<std::pair<const char*, Piece>> after;
    std::vector<const char*> touched;
    int halfmove_after; // from a clock of 7
    friend void PrintTo(const PlayedCase& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const PlayedCase PLAYED_CASES[] = {
    {"Castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1",
     {{"g1", W_KING}, {"f1", W_ROOK}, {"e1", EMPTY}, {"h1", EMPTY}}, {"e1", "f1", "g1", "h1"}, 8},
    {"BlackLongCastling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8",
     {{"c8", B_KING}, {"d8", B_ROOK}, {"e8", EMPTY}, {"a8", EMPTY}}, {"e8", "d8", "c8", "a8"}, 8},
    // A rook from e1 to g1 is no castling.
    {"RookFromE1ToG1", "k7/8/8/8/8/8/8/4R2K w - - 0 1", "e1g1",
     {{"g1", W_ROOK}, {"e1", EMPTY}, {"h1", W_KING}, {"f1", EMPTY}}, {"e1", "g1"}, 8},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6",
     {{"d6", W_PAWN}, {"d5", EMPTY}, {"e5", EMPTY}}, {"e5", "d6", "d5"}, 0},
    {"WhitePromotion", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", {{"e8", W_QUEEN}, {"e7", EMPTY}},
     {"e7", "e8"}, 0},
    {"BlackUnderpromotion", "4k3/8/8/8/8/8/4p3/K7 b - - 0 1", "e2e1n",
     {{"e1", B_KNIGHT}, {"e2", EMPTY}}, {"e2", "e1"}, 0},
    {"Capture", "4k3/8/8/3p4/4B3/8/8/4K3 w - - 0 1", "e4d5", {{"d5", W_BISHOP}, {"e4", EMPTY}},
     {"e4", "d5"}, 0},
    {"QuietKnight", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", {{"c3", W_KNIGHT}, {"b1", EMPTY}},
     {"b1", "c3"}, 8},
};
// clang-format on

class PlayedMoves : public tarvik_test::FreshEngineCases<PlayedCase> {};

TEST_P(PlayedMoves, BoardCountsAndClock) {
    const PlayedCase& c = GetParam();
    load_fen(c.fen);
    // Rights granted by the FEN are zero counts; everything else starts at the set-up count.
    const BoardState before = capture_state();
    position.halfmove_clock = 7;
    Move move;
    ASSERT_EQ(parse_move(c.move, move), 0);
    play_game_move(move);
    for (const auto& [square, piece] : c.after)
        EXPECT_EQ(int{position.board[sq(square)]}, int{piece}) << square;
    for (const char* square : c.touched)
        EXPECT_EQ(position.touch_count[sq(square)], before.touches[sq(square)] + 1) << square;
    EXPECT_EQ(position.halfmove_clock, c.halfmove_after);
    EXPECT_EQ(position_count, 1);
    position.side_to_move ^= 1;
    EXPECT_TRUE(position_is_consistent(position));
}

INSTANTIATE_TEST_SUITE_P(Game, PlayedMoves, ::testing::ValuesIn(PLAYED_CASES),
                         case_name<PlayedCase>);

TEST_F(GameRecord, CastlingSetsTheFlag) {
    load_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    play_typed("e1c1");
    EXPECT_EQ(position.white_castled, 1);
    EXPECT_EQ(position.white_king_square, sq("c1"));
    play_typed("e8g8");
    EXPECT_EQ(position.black_castled, 1);
    EXPECT_EQ(position.black_king_square, sq("g8"));
}

} // namespace
