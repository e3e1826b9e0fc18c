// Taking plies back restores the whole game: the position with its castling and en-passant
// state, the halfmove clock, the move count, the move text the book reads and the snapshots of
// repetition detection, from the initial position as from set-up ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/legal_moves.h"
#include "board_state.h"
#include "engine/history.h"

namespace {

using namespace tarvik_test;

struct GameState {
    BoardState position;
    int move_count = 0;
    std::string move_text;
    std::vector<std::vector<Piece>> snapshots;
    GameResult result = GameResult::NONE;
};

GameState capture_game() {
    GameState s;
    s.position = capture_state();
    s.move_count = game_move_count;
    s.move_text = game_move_count > 0 ? move_history_text : "";
    for (int i = 0; i < position_count; ++i)
        s.snapshots.emplace_back(position_history[i], position_history[i] + BOARD_CELLS);
    s.result = game_result;
    return s;
}

void expect_same_game(const GameState& want, const GameState& got) {
    EXPECT_EQ(first_difference(want.position, got.position), "");
    EXPECT_EQ(want.move_count, got.move_count);
    EXPECT_EQ(want.move_text, got.move_text);
    EXPECT_EQ(want.snapshots, got.snapshots);
    EXPECT_EQ(want.result, got.result);
}

// The legal move with this coordinate text, as the game plays it.
Move legal_move(const std::string& text) {
    Move move = NO_MOVE;
    if (!find_legal_move(position, text.c_str(), move))
        ADD_FAILURE() << "no move " << text;
    return move;
}

struct TakeBackCase {
    const char* name;
    const char* fen; // nullptr: the initial position, with the book's move record
    std::vector<std::string> moves;
};
void PrintTo(const TakeBackCase& c, std::ostream* out) {
    *out << c.name;
}

const TakeBackCase CASES[] = {
    {"OpeningRecordsItsText", nullptr, {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4"}},
    {"CastlingBothWays", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e8c8", "g1g2"}},
    {"KingMoveLosesRights", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8d8", "a1b1", "d8e8"}},
    {"EnPassantCapture", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 7 30", {"e2e4", "d4e3", "e1e2"}},
    {"PromotionAndCapture", "3rk3/2P5/8/8/8/8/8/4K3 w - - 12 50", {"c7d8q", "e8d8", "e1e2"}},
    {"HalfmoveClockFromFen", "4k2r/8/8/8/8/8/R7/4K3 w - - 40 80", {"a2a3", "h8h3", "a3h3"}},
};

class TakeBack : public ::testing::TestWithParam<TakeBackCase> {
  protected:
    void SetUp() override { reset_engine_state(); }

    // The game of the case, with the state before each ply and after the last one.
    std::vector<GameState> play_case() {
        const TakeBackCase& c = GetParam();
        if (c.fen == nullptr) {
            set_initial_position(true);
        } else {
            load_fen(c.fen);
        }
        begin_game_history();
        std::vector<GameState> states{capture_game()};
        for (const std::string& text : c.moves) {
            play_recorded_move(legal_move(text));
            states.push_back(capture_game());
        }
        return states;
    }
};

TEST_P(TakeBack, EveryNumberOfPliesRestoresTheStateBeforeThem) {
    const int plies = static_cast<int>(GetParam().moves.size());
    for (int back = 0; back <= plies; ++back) {
        SCOPED_TRACE("plies taken back: " + std::to_string(back));
        const std::vector<GameState> states = play_case();
        ASSERT_TRUE(take_back_plies(back));
        expect_same_game(states[plies - back], capture_game());
        EXPECT_EQ(recorded_plies(), plies - back);
    }
}

TEST_P(TakeBack, MorePliesThanPlayedChangeNothing) {
    const std::vector<GameState> states = play_case();
    const int plies = static_cast<int>(GetParam().moves.size());
    EXPECT_FALSE(take_back_plies(plies + 1));
    expect_same_game(states.back(), capture_game());
    // One at a time reaches the start, and one more is refused.
    for (int i = 0; i < plies; ++i)
        ASSERT_TRUE(take_back_plies(1));
    EXPECT_FALSE(take_back_plies(1));
    expect_same_game(states.front(), capture_game());
}

INSTANTIATE_TEST_SUITE_P(History, TakeBack, ::testing::ValuesIn(CASES), case_name<TakeBackCase>);

// A change that turns out wrong (a UCI move list with an illegal move) goes back to the game
// kept before it, plies included.
TEST(History, RestoresTheSavedGame) {
    set_initial_position(true);
    begin_game_history();
    for (const char* text : {"d2d4", "d7d5", "c2c4"})
        play_recorded_move(legal_move(text));
    const GameState kept = capture_game();
    save_game_history();
    load_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    begin_game_history();
    play_recorded_move(legal_move("e1g1"));
    restore_saved_history();
    expect_same_game(kept, capture_game());
    ASSERT_TRUE(take_back_plies(1));
    EXPECT_EQ(text_of(legal_move("c2c4")), "c2c4");
}

} // namespace
