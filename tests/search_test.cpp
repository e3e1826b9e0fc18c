// The search: mates, draws, the game-over flags, the thinking output, commands that arrive while
// it runs, and exact depth-4 searches of the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/game_move.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board_state.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/parse_move.h"
#include "engine_process.h"
#include "eval/evaluate.h"
#include "eval/tables.h"
#include "io/time_source.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/repetition.h"
#include "search/root.h"
#include "search/think.h"
#include "stdin_pipe.h"

using namespace tarvik;
using tarvik_test::EngineOptions;
using tarvik_test::lines_of;
using tarvik_test::play;
using tarvik_test::run_engine;
using tarvik_test::text_of;

namespace {

class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        post_thinking = false;
    }

    // One search of the current position to `depth` plies, as the main loop starts it.
    Move search(int depth) { return tarvik_test::search_to_depth(depth).move; }
    Move search(const char* fen, int depth) {
        set_initial_position(false);
        EXPECT_TRUE(set_position_from_fen(fen)) << fen;
        return search(depth);
    }

    // Whatever the search polls comes from this pipe, never from the test's own input.
    tarvik_test::StdinPipe input;
};

TEST_F(SearchTest, MateInOne) {
    struct Case {
        const char* fen;
        const char* mate;
        GameResult result;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", GameResult::WHITE_MATES},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", GameResult::BLACK_MATES},
    };
    for (const Case& c : cases) {
        for (int depth = 2; depth <= 3; ++depth) {
            game_result = GameResult::NONE;
            const Move best = search(c.fen, depth);
            EXPECT_EQ(text_of(best), c.mate) << c.fen;
            EXPECT_EQ(root_score, 99998) << c.fen;
            EXPECT_EQ(game_result, c.result) << c.fen;
        }
    }
}

TEST_F(SearchTest, MateInTwo) {
    const char* fen = "7k/8/8/8/8/8/1R6/R3K3 w - - 0 1";
    const Move key = search(fen, 3);
    EXPECT_EQ(root_score, 99996) << "mated at ply 4";
    EXPECT_EQ(game_result, GameResult::NONE) << "no mate on the board yet";
    // Every reply to the key allows a mate in one.
    set_position_from_fen(fen);
    play(text_of(key).c_str());
    MoveList list;
    generate_moves(position, list);
    std::vector<std::string> replies;
    position.ply = 1;
    for (int i = 0; i < list.count; ++i) {
        make_move(position, list.moves[i]);
        if (move_is_legal(position, list.moves[i]))
            replies.push_back(text_of(list.moves[i]));
        unmake_move(position, list.moves[i]);
    }
    EXPECT_FALSE(replies.empty());
    for (const std::string& reply : replies) {
        set_position_from_fen(fen);
        play((text_of(key) + " " + reply).c_str());
        search(2);
        EXPECT_EQ(root_score, 99998) << text_of(key) << " " << reply;
    }
}

TEST_F(SearchTest, NoLegalMoveAtTheRoot) {
    struct Case {
        const char* fen;
        GameResult result;
    } cases[] = {
        {"4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", GameResult::BLACK_MATES}, // White is mated
        {"3R2k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", GameResult::WHITE_MATES}, // Black is mated
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", GameResult::DRAW},            // Black is stalemated
        {"8/8/8/8/8/5k2/5p2/5K2 w - - 0 1", GameResult::DRAW},           // White is stalemated
    };
    for (const Case& c : cases) {
        game_result = GameResult::NONE;
        const Move best = search(c.fen, 3);
        EXPECT_EQ(best.from, 0) << c.fen;
        EXPECT_EQ(best.to, 0) << c.fen;
        EXPECT_EQ(game_result, c.result) << c.fen;
    }
}

TEST_F(SearchTest, RepetitionDetection) {
    const char* fen = "3qk3/8/8/8/8/8/8/4K1N1 w - - 0 1";
    struct Case {
        const char* history;
        const char* root_move;
        bool repetition;
        const char* what;
    } cases[] = {
        {"", "g1f3", false, "no history"},
        {"g1f3 d8d7 f3g1 d7d8", "g1f3", false, "the position after the move was seen once"},
        {"g1f3 d8d7 f3g1 d7d8 g1f3 d8d7 f3g1 d7d8", "g1f3", true, "seen twice"},
        {"g1f3 d8d7 f3g1 d7d6 g1f3 d6d7 f3g1 d7d8", "g1f3", true,
         "seen once, but the reply d8d7 reaches a position seen twice"},
        {"g1f3 d8d7 f3g1 d7d8 g1f3 d8d7 f3g1 d7d8", "g1h3", false, "a new position"},
    };
    for (const Case& c : cases) {
        set_initial_position(false);
        ASSERT_TRUE(set_position_from_fen(fen));
        play(c.history);
        const tarvik_test::BoardState before = tarvik_test::capture_state();
        MoveList list;
        generate_moves(position, list);
        const int i = tarvik_test::find_move(list, c.root_move);
        ASSERT_GE(i, 0) << c.root_move;
        position.ply = 1;
        make_move(position, list.moves[i]);
        position.ply = 2;
        take_candidate_snapshot();
        EXPECT_EQ(is_repetition(), c.repetition) << c.what;
        position.ply = 1;
        unmake_move(position, list.moves[i]);
        EXPECT_EQ(tarvik_test::first_difference(tarvik_test::capture_state(), before), "");
    }
}

TEST_F(SearchTest, RepetitionIsScoredAsDraw) {
    // A knight and king against a queen: every move loses, except returning the knight to f3
    // for the third time.
    const char* fen = "3qk3/8/8/8/8/8/8/4K1N1 w - - 0 1";
    search(fen, 3);
    EXPECT_LT(root_score, -500) << "without a history nothing saves White";

    set_initial_position(false);
    ASSERT_TRUE(set_position_from_fen(fen));
    play("g1f3 d8d7 f3g1 d7d8 g1f3 d8d7 f3g1 d7d8");
    const Move best = search(3);
    EXPECT_EQ(text_of(best), "g1f3");
    EXPECT_EQ(root_score, 0);
}

// One full-width node at ply 2 of the position, searched one ply deep.
int node_score(const char* fen, int alpha, int beta) {
    set_initial_position(false);
    EXPECT_TRUE(set_position_from_fen(fen)) << fen;
    reset_search_tables();
    init_piece_square_tables(position);
    follow_pv = false;
    iteration_depth = 1;
    poll_countdown = 1000000;
    position.ply = 2;
    const int halfmoves = position.halfmove_clock;
    const int score = alpha_beta(alpha, beta, 1);
    EXPECT_EQ(position.halfmove_clock, halfmoves);
    return score;
}

TEST_F(SearchTest, FiftyMoveRuleInsideTheTree) {
    EXPECT_GT(node_score("4k3/8/8/8/8/8/8/4K2R w - - 100 1", -100000, 100000), 400)
        << "at 100 the node returns its best score";
    EXPECT_EQ(node_score("4k3/8/8/8/8/8/8/4K2R w - - 101 1", -100000, 100000), 0)
        << "at 101 it is a draw";
    EXPECT_EQ(node_score("4k3/8/8/8/8/8/8/4K2R w - - 101 1", -100000, 200), 200)
        << "a cut-off still returns beta";
    EXPECT_EQ(node_score("4k3/8/8/8/8/8/5PPP/3r2K1 w - - 101 1", -100000, 100000), 2 - 100000)
        << "a mate stays a mate";
}

// A node of the position at `node_ply`, searched `depth` plies with the full window.
int node_at(const char* fen, int node_ply, int depth) {
    set_initial_position(false);
    EXPECT_TRUE(set_position_from_fen(fen)) << fen;
    reset_search_tables();
    init_piece_square_tables(position);
    follow_pv = false;
    iteration_depth = 1;
    poll_countdown = 1000000;
    position.ply = node_ply;
    return alpha_beta(-100000, 100000, depth);
}

TEST_F(SearchTest, CheckExtensionStopsAtPly31) {
    const char* mated = "4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1";
    EXPECT_EQ(node_at(mated, 2, 0), 2 - 100000) << "the horizon is extended: mate seen";
    EXPECT_EQ(node_at(mated, 30, 0), 30 - 100000);
    const int stand_pat = evaluate(position);
    EXPECT_EQ(node_at(mated, 31, 0), stand_pat) << "no extension: quiescence finds no capture";
    EXPECT_EQ(node_at(mated, 31, 1), 31 - 100000);
    EXPECT_EQ(node_at("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 5, 1), 0) << "stalemate";
}

TEST_F(SearchTest, QuiescenceBounds) {
    // No capture for White: the stand-pat value, or alpha when that is higher.
    set_initial_position(false);
    ASSERT_TRUE(set_position_from_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    reset_search_tables();
    init_piece_square_tables(position);
    poll_countdown = 1000000;
    position.ply = 2;
    const int stand_pat = evaluate(position);
    EXPECT_EQ(quiesce(-100000, 100000, 90), stand_pat);
    EXPECT_EQ(quiesce(stand_pat + 50, 100000, 90), stand_pat + 50);
    // The stand-pat cut-off returns the evaluation itself, above beta.
    EXPECT_EQ(quiesce(-100000, stand_pat - 50, 90), stand_pat);
    // A capture that fails high returns beta.
    ASSERT_TRUE(set_position_from_fen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1"));
    init_piece_square_tables(position);
    const int before_capture = evaluate(position);
    EXPECT_EQ(quiesce(-100000, before_capture + 100, 90), before_capture + 100);
}

TEST_F(SearchTest, LastPlyOfTheTablesReturnsTheEvaluation) {
    // White could win the queen, but at ply 99 the line ends with the static score.
    set_initial_position(false);
    ASSERT_TRUE(set_position_from_fen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1"));
    reset_search_tables();
    init_piece_square_tables(position);
    follow_pv = false;
    iteration_depth = 1;
    poll_countdown = 1000000;
    const int stand_pat = evaluate(position);
    position.ply = 99;
    EXPECT_EQ(alpha_beta(-100000, 100000, 3), stand_pat);
    EXPECT_EQ(quiesce(-100000, 100000, 90), stand_pat);
    position.ply = 98;
    EXPECT_GT(quiesce(-100000, 100000, 90), stand_pat + 500) << "one ply earlier it captures";
}

// The output of one search from the position after `moves` in a new game, with the flags set.
std::vector<std::string> output_of_search(int depth, bool post, bool whisper,
                                          const char* moves = "e2e4") {
    set_initial_position(false);
    play(moves);
    post_thinking = post;
    whisper_thinking = whisper;
    testing::internal::CaptureStdout();
    tarvik_test::search_to_depth(depth);
    return lines_of(testing::internal::GetCapturedStdout());
}

// True when `text` is a sequence of move texts, each followed by one blank.
bool is_variation(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        if (blank == std::string::npos || (blank - at != 4 && blank - at != 5))
            return false;
        const std::string move = text.substr(at, blank - at);
        if (move[0] < 'a' || move[0] > 'h' || move[1] < '1' || move[1] > '8' || move[2] < 'a' ||
            move[2] > 'h' || move[3] < '1' || move[3] > '8' ||
            (move.size() == 5 && std::string("qrbn").find(move[4]) == std::string::npos))
            return false;
        at = blank + 1;
    }
    return true;
}

TEST_F(SearchTest, ThinkingOutputFromDepthFourOn) {
    EXPECT_EQ(output_of_search(3, true, true), std::vector<std::string>{})
        << "depths 1 to 3 print nothing";

    std::vector<int> summary_depths;
    long last_nodes = 0;
    int thinking_lines = 0;
    for (const std::string& line : output_of_search(5, true, false)) {
        int depth = 0, score = 0, time = 0, rest = 0;
        long node_count = 0;
        char again[256];
        if (std::sscanf(line.c_str(),
                        "depth: %d, score: %d, time taken: %d, nodes searched: %ld, "
                        "pv: %n",
                        &depth, &score, &time, &node_count, &rest) == 4 &&
            rest > 0) {
            std::snprintf(again, sizeof again,
                          "depth: %d, score: %d, time taken: %d, nodes searched: %ld, pv: ", depth,
                          score, time, node_count);
            EXPECT_EQ(line.substr(0, static_cast<std::size_t>(rest)), again);
            EXPECT_TRUE(is_variation(line.substr(static_cast<std::size_t>(rest)))) << line;
            EXPECT_GE(node_count, last_nodes);
            last_nodes = node_count;
            summary_depths.push_back(depth);
        } else if (std::sscanf(line.c_str(), "%d %d %d %ld %n", &depth, &score, &time, &node_count,
                               &rest) == 4 &&
                   rest > 0) {
            ++thinking_lines;
            std::snprintf(again, sizeof again, "%d %d %d %ld ", depth, score, time, node_count);
            EXPECT_EQ(line.substr(0, static_cast<std::size_t>(rest)), again);
            const std::string pv = line.substr(static_cast<std::size_t>(rest));
            EXPECT_TRUE(!pv.empty() && is_variation(pv)) << line;
            EXPECT_GE(depth, 4) << line;
            EXPECT_TRUE(summary_depths.empty() || depth > summary_depths.back())
                << "a thinking line belongs to the iteration running: " << line;
        } else {
            ADD_FAILURE() << "unexpected line: " << line;
        }
    }
    EXPECT_EQ(summary_depths, (std::vector<int>{4, 5}));
    EXPECT_GE(thinking_lines, 2) << "each iteration posts at least its first best move";
}

TEST_F(SearchTest, OnlyTheSummaryIsWhispered) {
    const std::vector<std::string> lines = output_of_search(4, true, true);
    std::vector<std::string> whispered;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("tellics whisper ", 0) != 0)
            continue;
        whispered.push_back(lines[i]);
        ASSERT_GT(i, 0u);
        EXPECT_EQ(lines[i], "tellics whisper " + lines[i - 1]);
        EXPECT_EQ(lines[i - 1].rfind("depth: 4, ", 0), 0u) << lines[i - 1];
    }
    EXPECT_EQ(whispered.size(), 1u);
    EXPECT_EQ(output_of_search(4, false, true), std::vector<std::string>{})
        << "nothing at all while posting is off";
}

TEST_F(SearchTest, PositionCommandsDuringTheSearchRunOnTheRootPosition) {
    struct Case {
        const char* line;
        void (*expected)(); // sets up the position the command must leave
    } cases[] = {
        {"new", [] { set_initial_position(book_loaded); }},
        {"white",
         [] {
             set_initial_position(false);
             play("e2e4 e7e5 g1f3");
             position.side_to_move = WHITE;
         }},
        {"black",
         [] {
             set_initial_position(false);
             play("e2e4 e7e5 g1f3");
         }},
        {"setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1",
         [] {
             set_initial_position(false);
             play("e2e4 e7e5 g1f3"); // leaves the same unused piece-list entries
             set_position_from_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c.expected();
        const tarvik_test::BoardState want = tarvik_test::capture_state();
        const int want_moves = game_move_count, want_positions = position_count;

        set_initial_position(false);
        play("e2e4 e7e5 g1f3");
        input.write(std::string(c.line) + "\n");
        testing::internal::CaptureStdout();
        const Move best = search(8); // the poll takes the line long before depth 8
        EXPECT_TRUE(abandon_requested());
        EXPECT_EQ(best.from, 0);
        run_deferred_command();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(tarvik_test::first_difference(tarvik_test::capture_state(), want), "");
        EXPECT_EQ(game_move_count, want_moves);
        EXPECT_EQ(position_count, want_positions);
    }
}

// The search polls its input at its 1000th alpha-beta call, so a "?" waiting from the start
// always lands at the same node.
TEST_F(SearchTest, QuestionMarkEndsTheSearchWithTheBestMoveSoFar) {
    struct Case {
        const char* fen; // nullptr: the new game after e2e4
        int cut_iteration;
        bool root_move_done;
        const char* best;
        const char* last_line_start;
    } cases[] = {
        // Not one root move of iteration 4 finished: iteration 3's move, and no output.
        {nullptr, 4, false, "g8f6", nullptr},
        // Iteration 5 had finished a root move: it is taken and summed up.
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 5, true, "e2e3", "depth: 5, score: 107, "},
    };
    for (const Case& c : cases) {
        set_initial_position(false);
        if (c.fen == nullptr)
            play("e2e4");
        else
            ASSERT_TRUE(set_position_from_fen(c.fen));
        const tarvik_test::BoardState root = tarvik_test::capture_state();
        post_thinking = true;
        input.write("?\n");
        testing::internal::CaptureStdout();
        const Move best = search(12);
        const std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
        EXPECT_FALSE(abandon_requested());
        EXPECT_TRUE(stop_requested());
        EXPECT_EQ(iteration_depth, c.cut_iteration) << "no further iteration starts";
        EXPECT_EQ(iteration_incomplete, !c.root_move_done);
        EXPECT_EQ(text_of(best), c.best);
        if (c.last_line_start == nullptr)
            EXPECT_EQ(lines, std::vector<std::string>{});
        else
            EXPECT_EQ(lines.empty() ? "" : lines.back().substr(0, std::strlen(c.last_line_start)),
                      c.last_line_start);
        EXPECT_EQ(tarvik_test::first_difference(tarvik_test::capture_state(), root), "");
    }
}

// --- The binary ---

// The engine's lines after its greeting.
std::vector<std::string> after_greeting(const std::string& output) {
    std::vector<std::string> lines = lines_of(output);
    std::vector<std::string> rest;
    bool greeted = false;
    for (const std::string& line : lines) {
        if (line.rfind("tellics ", 0) == 0 && line.rfind("tellics whisper", 0) != 0) {
            greeted = true;
            continue;
        }
        if (greeted && line != "Error opening book file, tarvik.opn")
            rest.push_back(line);
    }
    return rest;
}

// Times depend on the machine: write them as T.
std::string without_times(const std::string& line) {
    const std::string summary_time = "time taken: ";
    const std::size_t at = line.find(summary_time);
    if (line.rfind("depth: ", 0) == 0 && at != std::string::npos) {
        const std::size_t start = at + summary_time.size();
        return line.substr(0, start) + "T" + line.substr(line.find(',', start));
    }
    // A thinking line: depth, score, time, nodes, variation.
    int depth = 0, score = 0, time = 0, rest = 0;
    long node_count = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %ld %n", &depth, &score, &time, &node_count, &rest) !=
            4 ||
        rest == 0)
        return line;
    return std::to_string(depth) + " " + std::to_string(score) + " T " +
           std::to_string(node_count) + " " + line.substr(static_cast<std::size_t>(rest));
}

// `input`, with the input held open until the engine has moved, as a GUI waits for the move.
EngineOptions until_move(const std::string& input) {
    EngineOptions options;
    options.writes = {input};
    options.close_after = "move ";
    return options;
}

TEST(SearchBinary, ResultLinesAfterTheEnginesMatingMove) {
    struct Case {
        const char* depth;
        const char* fen;
        std::vector<std::string> lines;
    } cases[] = {
        {"3", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"move a1a8", "1-0 {White Mates}"}},
        {"3", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", {"move a8a1", "0-1 {Black Mates}"}},
        // At depth 1 the root moves searched after the mate score their replies' stand-pat
        // values, and only the last root move's score announces a mate.
        {"1", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", {"move a1a8"}},
        {"3", "4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1", {}}, // the engine is mated: nothing
        {"3", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}},     // the engine is stalemated: nothing
    };
    for (const Case& c : cases) {
        const auto run =
            run_engine(std::string("new\nsd ") + c.depth + "\nforce\nsetboard " + c.fen + "\ngo\n");
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(after_greeting(run.output), c.lines) << c.fen << " depth " << c.depth;
    }
}

// After "time 1000" the engine's clock holds 10 seconds, the allotment is 1 second, and the
// search goes exactly to depth 4. Node counts depend on nothing but the position.
TEST(SearchBinary, DepthFourSearches) {
    struct Case {
        const char* input;
        std::vector<std::string> lines;
    } cases[] = {
        {"new\ntime 1000\ne2e4\n",
         {"4 -7 T 2186 g8f6 b1c3 d7d5 e4d5 f6d5 c3d5 d8d5 ",
          "depth: 4, score: -7, time taken: T, nodes searched: 4091, pv: g8f6 b1c3 d7d5 e4d5 "
          "f6d5 c3d5 d8d5 ",
          "move g8f6"}},
        {"new\nforce\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n"
         "time 1000\ngo\n",
         {"4 0 T 3520 f1e2 f8e7 b1c3 g8f6 ", "4 2 T 7798 d2d4 g8f6 d4d5 c6b4 ",
          "depth: 4, score: 2, time taken: T, nodes searched: 13214, pv: d2d4 g8f6 d4d5 c6b4 ",
          "move d2d4"}},
        {"new\nforce\nsetboard 8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1\ntime 1000\ngo\n",
         {"4 0 T 135 e3f4 e6f6 f4f3 f6f5 ",
          "depth: 4, score: 0, time taken: T, nodes searched: 219, pv: e3f4 e6f6 f4f3 f6f5 ",
          "move e3f4"}},
        {"new\nforce\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ntime 1000\ngo\n",
         {"4 99998 T 392 a1a8 ",
          "depth: 4, score: 99998, time taken: T, nodes searched: 1382, pv: a1a8 ", "move a1a8",
          "1-0 {White Mates}"}},
    };
    for (const Case& c : cases) {
        const auto run = run_engine(until_move(c.input));
        std::vector<std::string> lines;
        for (const std::string& line : after_greeting(run.output))
            lines.push_back(without_times(line));
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

// A queen against a knight, where only returning the knight to f3 for the third time saves
// White. After a 2,000-ply game the repetition is seen as it is after a set-up position.
TEST(SearchBinary, RepetitionAfterTheLongestGames) {
    const std::string repeat = "g1f3\nd8d7\nf3g1\nd7d8\ng1f3\nd8d7\nf3g1\nd7d8\n";
    std::string long_game = "new\nforce\nsetboard 3qk3/p7/8/8/8/8/P7/4K1N1 w - - 0 1\n";
    for (int i = 0; i < 500; ++i)
        long_game += "g1h3\ne8f8\nh3g1\nf8e8\n";
    // The pawn moves bring the fifty-move count back to what the set-up position has.
    long_game += "a2a3\na7a6\n" + repeat + "sd 4\ngo\n";
    const std::string set_up =
        "new\nforce\nsetboard 3qk3/8/p7/8/8/P7/8/4K1N1 w - - 0 1\n" + repeat + "sd 4\ngo\n";
    auto search_lines = [](const std::string& input) {
        std::vector<std::string> lines;
        for (const std::string& line : after_greeting(run_engine(until_move(input)).output))
            lines.push_back(without_times(line));
        return lines;
    };
    const std::vector<std::string> lines = search_lines(long_game);
    EXPECT_EQ(lines, search_lines(set_up));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "move g1f3");
    EXPECT_EQ(lines.front().rfind("4 0 T ", 0), 0u) << lines.front();
}

// Queens on both second ranks make the capture search explode: a search there still hears its
// input and its clock at once. The bound is generous; without the poll in the capture search
// each of these takes about half a minute.
TEST(SearchBinary, QueenFilledPositionAnswersAtOnce) {
    const std::string fen = "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1";
    const std::string xboard = "xboard\nprotover 2\nnew\nforce\nsetboard " + fen + "\n";
    const std::string uci = "uci\nposition fen " + fen + "\n";
    struct Case {
        const char* name;
        std::string start;   // starts the search
        std::string command; // sent once the search runs; the input ends after it
        double seconds;      // the search's own time
        const char* reply;
    } cases[] = {
        {"?", xboard + "st 30\ngo\n", "?\n", 0, "move "},
        {"st 1", xboard + "st 1\ngo\n", "", 1, "move "},
        {"stop", uci + "go infinite\n", "stop\n", 0, "bestmove "},
        {"isready", uci + "go infinite\n", "isready\n", 0, "readyok"},
        {"movetime", uci + "go movetime 100\n", "", 0.1, "bestmove "},
    };
    constexpr double BOUND_SECONDS = 1;
    constexpr int PAUSE_MS = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.writes = {c.start, "", c.command};
        options.pause_ms = PAUSE_MS;
        options.close_after = c.reply;
        const auto began = std::chrono::steady_clock::now();
        const auto run = run_engine(options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        EXPECT_FALSE(run.timed_out);
        EXPECT_NE(run.output.find(c.reply), std::string::npos) << run.output;
        const double after_command = took.count() - 2 * PAUSE_MS / 1000.0;
        EXPECT_LT(after_command, c.seconds + BOUND_SECONDS);
    }
}

// A clock at or below zero gives the least thinking time, never none: both searches move.
TEST(SearchBinary, NegativeClockStillMoves) {
    for (const char* search : {"classic", "modern"}) {
        SCOPED_TRACE(search);
        EngineOptions options =
            until_move(std::string("xboard\nprotover 2\noption Search=") + search +
                       "\nnew\nlevel 40 5 0\ntime -100\notim 30000\ne2e4\n");
        options.timeout_seconds = 10;
        const auto run = run_engine(options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(tarvik_test::lines_starting(run.output, "move "), 1) << run.output;
    }
}

// A command that is refused changes nothing, so the search it arrives in goes on and moves.
TEST(SearchBinary, RefusedCommandsLeaveTheSearchRunning) {
    struct Case {
        const char* command;
        const char* reply;
    } cases[] = {
        {"setboard garbage", "tellusererror Illegal position"},
        {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "tellusererror Illegal position"},
        {"undo", "Error (command not legal now): undo"},
        {"remove", "Error (command not legal now): remove"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EngineOptions options;
        options.writes = {"xboard\nprotover 2\nsetboard "
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\nst 1\ngo\n",
                          "", std::string(c.command) + "\n"};
        options.pause_ms = 200;
        options.close_after = "move ";
        const auto run = run_engine(options);
        EXPECT_FALSE(run.timed_out);
        const std::vector<std::string> lines = lines_of(run.output);
        const auto reply = std::find(lines.begin(), lines.end(), c.reply);
        const auto move = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("move ", 0) == 0;
        });
        EXPECT_NE(reply, lines.end()) << run.output;
        EXPECT_NE(move, lines.end()) << run.output;
        EXPECT_LT(reply, move) << "the reply comes during the search";
    }
}

// Input for a 30-second search after e2e4 that receives `line` while it runs, then `after`. The
// empty writes let the greeting drain first, so that `line` waits until the search is going.
EngineOptions during_search(const std::string& line, const std::string& after) {
    EngineOptions options;
    options.writes = {"new\nnopost\nst 30\n", "", "", "", "e2e4\n", line, "", after};
    options.pause_ms = 200;
    options.timeout_seconds = 15;
    return options;
}

TEST(SearchBinary, QuestionMarkMovesAtOnce) {
    // Thirty seconds for the move; the "?" arrives while the engine thinks.
    const EngineOptions options = during_search("?\n", "");
    const auto run = run_engine(options);
    EXPECT_FALSE(run.timed_out);
    const std::vector<std::string> lines = after_greeting(run.output);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> replies = {"move b8a6", "move b8c6", "move g8f6", "move g8h6"};
    for (char file = 'a'; file <= 'h'; ++file)
        for (char rank : {'6', '5'})
            replies.push_back(std::string("move ") + file + '7' + file + rank);
    EXPECT_NE(std::find(replies.begin(), replies.end(), lines[0]), replies.end()) << lines[0];
}

TEST(SearchBinary, ResultAbandonsTheSearchSilently) {
    EngineOptions options = during_search("result 1-0 {White wins}\n", "sd 3\ne2e4\n");
    options.close_after = "move ";
    const auto run = run_engine(options);
    EXPECT_FALSE(run.timed_out);
    // Nothing for the abandoned search; the next game plays as a fresh one would.
    const auto fresh = run_engine(until_move("new\nnopost\nst 30\nsd 3\ne2e4\n"));
    const std::vector<std::string> lines = after_greeting(run.output);
    EXPECT_EQ(lines, after_greeting(fresh.output));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("move ", 0), 0u);
}

TEST(SearchBinary, NewDuringTheSearchLeavesTheInitialPosition) {
    const EngineOptions options = during_search("new\n", "perft 3\neval\n");
    const auto run = run_engine(options);
    EXPECT_FALSE(run.timed_out);
    const auto fresh = run_engine("new\nperft 3\neval\n");
    auto facts = [](const std::string& output) {
        std::vector<std::string> out;
        for (const std::string& line : after_greeting(output))
            out.push_back(line.rfind("perft", 0) == 0 ? line.substr(0, line.find(',')) : line);
        return out;
    };
    EXPECT_EQ(facts(run.output), facts(fresh.output));
    EXPECT_EQ(facts(run.output).front(), "perft 3: 8902 leaves");
}

} // namespace
