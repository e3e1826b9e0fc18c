// Choosing a book move: the fixed first moves, the weighted candidate list of matching lines,
// and no book at all for set-up positions. The random draw is replaced by a fixed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/game_move.h"
#include "board_state.h"
#include "book/book.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/parse_move.h"
#include "engine_process.h"

using namespace tarvik;
using tarvik_test::play;
using tarvik_test::text_of;

namespace {

int next_draw = 0;
int draws = 0;
int fixed_draw() {
    ++draws;
    return next_draw;
}

class BookChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_random = book_random;
        book_random = fixed_draw;
        next_draw = 0;
        draws = 0;
        book_line_count = 0;
        tarvik_test::reset_engine_state();
        set_initial_position(true);
    }
    void TearDown() override {
        book_random = saved_random;
        book_line_count = 0;
    }

    static void set_book(const std::vector<std::string>& lines) {
        book_line_count = 0;
        for (const std::string& line : lines) {
            std::strncpy(book_lines[book_line_count], line.c_str(), BOOK_LINE_LENGTH);
            book_lines[book_line_count][BOOK_LINE_LENGTH] = 0;
            ++book_line_count;
        }
    }

    int (*saved_random)() = nullptr;
};

TEST_F(BookChoiceTest, FirstMoveOfTheGameIsOneOfFourFixedMoves) {
    struct Case {
        int draw;
        const char* move;
    } cases[] = {{0, "e2e4"}, {1, "d2d4"}, {2, "c2c4"},
                 {3, "g1f3"}, {6, "c2c4"}, {2147483647, "g1f3"}};
    for (const bool with_lines : {false, true}) {
        set_book(with_lines ? std::vector<std::string>{"b2b3e7e5", "a2a3"}
                            : std::vector<std::string>{});
        for (const Case& c : cases) {
            next_draw = c.draw;
            draws = 0;
            const Move move = choose_book_move();
            EXPECT_EQ(text_of(move), c.move) << "draw " << c.draw;
            EXPECT_EQ(move.captured, EMPTY);
            EXPECT_EQ(move.en_passant + move.promotion + move.castle + move.captured_slot, 0);
            EXPECT_EQ(draws, 1);
        }
    }
}

TEST_F(BookChoiceTest, EveryMatchingLineVotesForItsNextMove) {
    set_book({"e2e4e7e5", "e2e4e7e5g1f3", "e2e4c7c5", "d2d4d7d5", "e2e4e7e6", "e2e4e7e4", "e2e4"});
    play("e2e4");
    const tarvik_test::BoardState before = tarvik_test::capture_state();
    const char* candidates[] = {"e7e5", "e7e5", "c7c5", "e7e6"};
    for (int draw = 0; draw < 9; ++draw) {
        next_draw = draw;
        draws = 0;
        const Move move = choose_book_move();
        EXPECT_EQ(text_of(move), candidates[draw % 4]) << "draw " << draw;
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(tarvik_test::first_difference(tarvik_test::capture_state(), before), "");
    }
}

TEST_F(BookChoiceTest, LinesThatOfferNothing) {
    struct Case {
        const char* game;
        std::vector<std::string> lines;
        const char* what;
    } cases[] = {
        {"e2e4", {"d2d4d7d5", "c2c4e7e5"}, "no line begins with the game"},
        {"e2e4", {"e2e4"}, "the line ends with the game's last move"},
        {"e2e4 e7e5", {"e2e4"}, "a line shorter than the game"},
        {"e2e4", {"e2e4e8e7", "e2e4e7"}, "no generated move has the line's next text"},
        {"e2e4 f7f6 d1h5", {"e2e4f7f6d1h5g8h6"}, "the next move would leave the king in check"},
    };
    for (const Case& c : cases) {
        set_initial_position(true);
        play(c.game);
        set_book(c.lines);
        draws = 0;
        const Move move = choose_book_move();
        EXPECT_EQ(move.from, 0) << c.what;
        EXPECT_EQ(draws, 0) << c.what << ": no draw without candidates";
    }
    set_initial_position(true);
    play("e2e4 f7f6 d1h5");
    set_book({"e2e4f7f6d1h5g8h6", "e2e4f7f6d1h5g7g6"});
    EXPECT_EQ(text_of(choose_book_move()), "g7g6");
}

TEST_F(BookChoiceTest, TheEngineTakesABookMoveAsItIs) {
    // Nineteen plies played; the book's one line, of twenty moves, fills its 80 characters.
    const std::string game = "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 "
                             "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1";
    std::string line;
    for (char c : game + " f6g8")
        if (c != ' ')
            line += c;
    ASSERT_EQ(line.size(), 80u);
    set_book({line});
    play(game.c_str());
    ASSERT_EQ(game_move_count, 19);
    testing::internal::CaptureStdout();
    const Move move = book_move(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(text_of(move), "f6g8");
    EXPECT_EQ(draws, 1);
}

TEST_F(BookChoiceTest, SetUpPositionsNeverAskTheBook) {
    set_book({"e2e4e7e5"});
    ASSERT_TRUE(set_position_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    draws = 0;
    EXPECT_EQ(book_move(true).from, 0);
    EXPECT_EQ(draws, 0);
}

TEST(BookChoiceBinary, SetUpPositionsAreSearched) {
    const std::vector<std::string> king_steps = {"move e1d1", "move e1d2", "move e1e2", "move e1f1",
                                                 "move e1f2"};
    struct Case {
        const char* input;
        std::vector<std::string> allowed; // the engine's move line is one of these
    } cases[] = {
        // The control: a new game with a book starts with a fixed first move.
        {"new\nsd 1\ngo\n", {"move e2e4", "move d2d4", "move c2c4", "move g1f3"}},
        // A lone king can only step.
        {"new\nforce\nedit\n#\nKe1\nc\nKe8\n.\nsd 1\ngo\n", king_steps},
        {"new\nforce\nsetboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\nsd 1\ngo\n", king_steps},
    };
    for (const Case& c : cases) {
        tarvik_test::EngineOptions options;
        options.files = {{"tarvik.opn", "e2e4e7e5\nd2d4d7d5\n"}};
        options.writes = {c.input};
        const auto run = tarvik_test::run_engine(options);
        std::vector<std::string> moves;
        for (const std::string& line : tarvik_test::lines_of(run.output))
            if (line.rfind("move ", 0) == 0)
                moves.push_back(line);
        ASSERT_EQ(moves.size(), 1u) << c.input << run.output;
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), moves[0]), c.allowed.end())
            << c.input << moves[0];
    }
}

} // namespace
