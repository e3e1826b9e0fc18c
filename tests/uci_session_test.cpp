// UCI sessions through the real binary: the long "position ... moves ..." lines of long games
// (and a line beyond the reader's capacity, refused without a move from an older position), the
// info line before every bestmove, and the time taken from the GUI's clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board_state.h"
#include "engine/clock.h"
#include "engine/game.h"
#include "engine/history.h"
#include "engine/uci.h"
#include "engine_process.h"
#include "io/line_reader.h"
#include "io/time_source.h"
#include "search/alpha_beta.h"
#include "search/repetition.h"
#include "search/root.h"
#include "search/think.h"
#include "stdin_pipe.h"

using namespace tarvik_test;

namespace {

constexpr int LONG_GAME_PLIES = 1500;

// Sets the game up anew: the initial position and `moves` played.
void replay(const std::vector<std::string>& moves) {
    set_initial_position(false);
    for (const std::string& text : moves)
        play(text.c_str());
}

// A random game from the initial position that never runs out of legal moves: a move after
// which the opponent could not move is not chosen. Leaves the final position on the board.
std::vector<std::string> random_game(int plies, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> moves;
    set_initial_position(false);
    while (static_cast<int>(moves.size()) < plies) {
        std::vector<Move> legal = legal_moves();
        std::shuffle(legal.begin(), legal.end(), random);
        bool played = false;
        for (const Move& move : legal) {
            moves.push_back(text_of(move));
            play(moves.back().c_str());
            if (!legal_moves().empty()) {
                played = true;
                break;
            }
            moves.pop_back();
            replay(moves);
        }
        EXPECT_TRUE(played) << "no move keeps the game going after " << moves.size();
        if (!played)
            break;
    }
    return moves;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += " " + word;
    return text;
}

// The moves of the "bestmove" lines of an engine run, in order.
std::vector<std::string> best_moves(const std::string& output) {
    std::vector<std::string> moves;
    for (const std::string& line : lines_of(output))
        if (line.rfind("bestmove ", 0) == 0)
            moves.push_back(line.substr(9));
    return moves;
}

std::vector<std::string> info_strings(const std::string& output) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(output))
        if (line.rfind("info string ", 0) == 0)
            found.push_back(line);
    return found;
}

const std::string NO_BOOK = "info string Error opening book file, tarvik.opn";

} // namespace

// A 1,500-ply game sent whole, as a GUI does before every move: the answer is a legal move of
// its final position.
TEST(UciLongLines, LongGameIsReadWhole) {
    const std::vector<std::string> game = random_game(LONG_GAME_PLIES, 20261225);
    ASSERT_EQ(game.size(), static_cast<std::size_t>(LONG_GAME_PLIES));
    std::vector<std::string> legal;
    for (const Move& move : legal_moves())
        legal.push_back(text_of(move));

    const std::string line = "position startpos moves" + joined(game);
    ASSERT_GT(line.size(), static_cast<std::size_t>(LINE_SIZE));
    const auto run = run_engine("uci\n" + line + "\ngo depth 1\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(info_strings(run.output), std::vector<std::string>{NO_BOOK});
    const std::vector<std::string> answers = best_moves(run.output);
    ASSERT_EQ(answers.size(), 1u) << run.output;
    EXPECT_NE(std::find(legal.begin(), legal.end(), answers[0]), legal.end())
        << answers[0] << " is not legal after the game";
}

// The longest line that fits is read; one character more is refused, and the "go" after it
// gives no move from the position set before. The next good position is searched again.
TEST(UciLongLines, LineBeyondTheCapacityIsRefused) {
    const std::string start = "position startpos moves e2e4";
    const int longest = LONG_LINE_SIZE - 2; // the line feed needs the last place
    const std::string fits = start + std::string(longest - start.size(), ' ');
    const std::string too_long = start + std::string(longest + 1 - start.size(), ' ');
    const std::string input = "uci\n" + fits + "\ngo depth 1\n" + "position startpos\n" + too_long +
                              "\ngo depth 1\nisready\n" +
                              "position startpos moves d2d4\ngo depth 1\n";
    const auto run = run_engine(input);
    EXPECT_EQ(run.exit_status, 0);
    const std::vector<std::string> expected_errors = {
        NO_BOOK,
        "info string Error (line too long): a line of more than 262142 characters was ignored",
        "info string Error (no position to search): go depth 1"};
    EXPECT_EQ(info_strings(run.output), expected_errors);
    const std::vector<std::string> answers = best_moves(run.output);
    ASSERT_EQ(answers.size(), 3u) << run.output;
    // Black answers e2e4 and d2d4: a move from the seventh rank or a knight's.
    for (int i : {0, 2})
        EXPECT_TRUE(answers[i][1] == '7' || answers[i][0] == 'b' || answers[i][0] == 'g')
            << answers[i];
    EXPECT_EQ(answers[1], "0000");
}

// A new game forgets the last: after another search and "ucinewgame" (or "Clear Hash" for the
// modern search) a fixed-depth search gives the nodes, lines and move of a fresh process.
TEST(UciSession, NewGameSearchesAsAFreshProcess) {
    const std::string position =
        "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4\n";
    struct Case {
        const char* name;
        const char* setup;
        const char* forget;
    };
    const Case cases[] = {
        {"classic, ucinewgame", "", "ucinewgame\n"},
        {"modern, ucinewgame", "setoption name Search value modern\n", "ucinewgame\n"},
        {"modern, Clear Hash", "setoption name Search value modern\n",
         "setoption name Clear Hash\n"},
        {"modern, a change of Hash", "setoption name Search value modern\n",
         "setoption name Hash value 8\nsetoption name Hash value 32\nisready\n"},
        {"modern, a change of Threads", "setoption name Search value modern\n",
         "setoption name Threads value 2\nisready\nsetoption name Threads value 1\nisready\n"},
    };
    // The last search's lines, times left out.
    auto last_search = [](const std::string& output) {
        std::vector<std::string> lines;
        for (const std::string& line : lines_of(output)) {
            if (line.rfind("bestmove ", 0) != 0 && line.rfind("info depth ", 0) != 0)
                continue;
            if (!lines.empty() && lines.back().rfind("bestmove ", 0) == 0)
                lines.clear();
            std::string kept;
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                if (word == "time" || word == "nps") {
                    words >> word;
                    continue;
                }
                kept += word + " ";
            }
            lines.push_back(kept);
        }
        return lines;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarvik_test::EngineOptions fresh;
        fresh.writes = {std::string("uci\n") + c.setup + position + "go depth 6\n"};
        fresh.close_after = "bestmove ";
        tarvik_test::EngineOptions reused;
        reused.writes = {std::string("uci\n") + c.setup +
                             "position startpos moves d2d4 d7d5 c2c4\ngo depth 6\n",
                         std::string(c.forget) + position + "go depth 6\n"};
        reused.await_lines = {{}, {"bestmove ", 1}};
        reused.close_after = "bestmove ";
        reused.close_after_count = 2;
        const std::vector<std::string> expected = last_search(run_engine(fresh).output);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(last_search(run_engine(reused).output), expected);
    }
}

// A GUI sends the game from its start before every move: the modern search keeps what it learnt
// (a new game, not a new position, empties its tables). With one thread a search is
// deterministic, so a second search with emptied tables would be a fresh one, node for node.
TEST(UciSession, PositionKeepsTheModernTables) {
    auto last_nodes = [](const std::string& output) {
        long nodes = -1;
        for (const std::string& line : lines_of(output)) {
            const std::size_t at = line.find(" nodes ");
            if (line.rfind("info depth ", 0) == 0 && at != std::string::npos)
                nodes = std::stol(line.substr(at + 7));
        }
        return nodes;
    };
    const std::string setup = "uci\nsetoption name Search value modern\nsetoption name OwnBook "
                              "value false\n";
    const std::string second = "position startpos moves e2e4 e7e5\ngo depth 9\n";
    tarvik_test::EngineOptions fresh;
    fresh.writes = {setup + second};
    fresh.close_after = "bestmove ";
    tarvik_test::EngineOptions reused;
    reused.writes = {setup + "position startpos\ngo depth 9\n", second};
    reused.await_lines = {{}, {"bestmove ", 1}};
    reused.close_after = "bestmove ";
    reused.close_after_count = 2;
    const long fresh_nodes = last_nodes(run_engine(fresh).output);
    ASSERT_GT(fresh_nodes, 0);
    EXPECT_NE(last_nodes(run_engine(reused).output), fresh_nodes);
}

// A table size is taken up when it is set, so "readyok" means ready; one that cannot be had
// keeps the table and says so, and the search still runs.
TEST(UciOptions, HashThatCannotBeHadKeepsTheTable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    tarvik_test::EngineOptions options;
    options.writes = {"uci\nsetoption name Search value modern\nsetoption name Hash value 4000\n"
                      "isready\nposition startpos\ngo depth 3\n"};
    options.close_after = "bestmove ";
    options.address_space_mb = 1024;
    const auto run = run_engine(options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(info_strings(run.output),
              (std::vector<std::string>{NO_BOOK, "info string Error (out of memory): the hash "
                                                 "table keeps 32 MB, the search 1 threads"}));
    EXPECT_EQ(best_moves(run.output).size(), 1u) << run.output;
}

// More plies than the game record keeps cannot be set up: refused, no older position searched.
TEST(UciLongLines, TooManyPliesAreRefused) {
    std::string shuffle;
    for (int i = 0; i * 4 <= tarvik::MAX_RECORDED_PLIES; ++i)
        shuffle += " g1f3 g8f6 f3g1 f6g8";
    const auto run = run_engine("uci\nposition startpos moves" + shuffle + "\ngo depth 1\nquit\n");
    const std::vector<std::string> expected_errors = {
        NO_BOOK, "info string Error (too many moves): more than 2048 plies",
        "info string Error (no position to search): go depth 1"};
    EXPECT_EQ(info_strings(run.output), expected_errors);
    EXPECT_EQ(best_moves(run.output), std::vector<std::string>{"0000"});
}

namespace {

// The number after `key` in an info line, or -1.
long info_field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 2));
}

} // namespace

// A book move is announced, with an honest evaluation, before its bestmove.
TEST(UciReports, BookMoveHasInfoLines) {
    EngineOptions options;
    options.files = {{"tarvik.opn", "e2e4e7e5\n"}};
    options.writes = {"uci\nposition startpos moves e2e4\ngo wtime 60000 btime 60000\n"};
    const auto run = run_engine(options);
    std::vector<std::string> lines = lines_of(run.output);
    ASSERT_GE(lines.size(), 3u) << run.output;
    lines.erase(lines.begin(), lines.end() - 3);
    EXPECT_EQ(lines[0], "info string book move");
    EXPECT_EQ(lines[1].rfind("info depth 1 score cp ", 0), 0u) << lines[1];
    EXPECT_EQ(info_field(lines[1], "nodes"), 1);
    EXPECT_NE(lines[1].find(" pv e7e5"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "bestmove e7e5");
}

// A "stop" read by the search's first look at the input ends an iteration before any of its
// root moves is done: the move of the iteration before is kept, and one last info line reports it
// with the nodes of the whole search.
TEST(UciReports, StoppedIterationEndsWithAnInfoLine) {
    constexpr double SECONDS = 1000;
    constexpr SearchHooks UCI_HOOKS{poll_input, report_uci, report_uci, clock_seconds};
    reset_engine_state();
    load_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    uci_mode = true;
    StdinPipe input;
    input.write("stop\n");
    begin_search();
    testing::internal::CaptureStdout();
    const SearchResult result = think({SECONDS, SECONDS, deepest_iteration(SECONDS, 0)}, UCI_HOOKS);
    if (result.unfinished)
        report_uci_unfinished(result);
    const Move best = result.move;
    const std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
    uci_mode = false;
    ASSERT_TRUE(result.unfinished);
    // In the initial position the first look at the input comes during the first root move of
    // iteration 4; a change to the search may move it, and then another position is needed.
    ASSERT_TRUE(iteration_incomplete && iteration_depth > 1) << "stopped at " << iteration_depth;
    ASSERT_GE(lines.size(), 2u);
    const std::string& last = lines.back();
    EXPECT_EQ(last.rfind("info depth " + std::to_string(iteration_depth - 1) + " score ", 0), 0u)
        << last;
    EXPECT_EQ(info_field(last, "nodes"), nodes) << last;
    EXPECT_GT(nodes, info_field(lines[lines.size() - 2], "nodes"));
    EXPECT_NE(last.find(" pv " + text_of(best)), std::string::npos) << last;
}

namespace {

struct LineCase {
    const char* name;
    const char* played; // the game so far, from the initial position
    const char* line;   // the line shown after it
    int kept;
};

// Moves from their texts, each legal where it is played; the position is left as it was.
std::vector<Move> moves_of(const std::string& texts) {
    std::vector<Move> moves;
    std::istringstream in(texts);
    const std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    for (const std::string& text : words) {
        Move move;
        EXPECT_EQ(parse_move(text.c_str(), move), 0) << text;
        moves.push_back(move);
        make_move(position, moves.back());
        ++position.ply;
    }
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        --position.ply;
        unmake_move(position, *it);
    }
    return moves;
}

// Plays the moves of `texts` as game moves, each recorded in the game history.
void play_game_moves(const std::string& texts) {
    std::istringstream in(texts);
    for (std::string text; in >> text;) {
        Move move;
        ASSERT_EQ(parse_move(text.c_str(), move), 0) << text;
        play_recorded_move(move);
    }
}

} // namespace

// A GUI ends a line at the third occurrence of a position in the game, the game's start
// included, so the info lines stop there.
TEST(UciReports, LinesEndAtTheThirdOccurrence) {
    const LineCase cases[] = {
        {"no repetition", "e2e4", "e7e5 g1f3 b8c6", 3},
        {"the start position again, twice in the line", "",
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 e2e4", 8},
        {"the start position, once in the game and once in the line", "g1f3 g8f6 f3g1 f6g8",
         "g1f3 g8f6 f3g1 f6g8 e2e4", 4},
        {"a position of the game, third time at once", "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1",
         "f6g8 g1f3", 1},
    };
    for (const LineCase& c : cases) {
        reset_engine_state();
        begin_game_history();
        play_game_moves(c.played);
        const BoardState before = capture_state();
        const std::vector<Move> line = moves_of(c.line);
        EXPECT_EQ(line_up_to_third_occurrence(line.data(), static_cast<int>(line.size()),
                                              game_start_board()),
                  c.kept)
            << c.name;
        EXPECT_EQ(first_difference(before, capture_state()), "") << c.name;
    }
}

namespace {

struct DrawLineCase {
    const char* name;
    const char* fen;    // the game's start
    const char* played; // the game so far
    const char* line;   // the line shown after it
    int kept;
};

// A rook that wins one of two knights on its rank, whatever White does.
constexpr const char* FORK_FEN = "k7/8/8/Nr5N/8/8/8/4K3 w - - 99 80";
constexpr const char* FORK_FEN_FRESH = "k7/8/8/Nr5N/8/8/8/4K3 w - - 0 80";
// The same rook from Black's side, with its knight on c4: after the plies of FORK_REPEATED, a5c4
// reaches that position for the third time.
constexpr const char* FORK_FEN_REPEATING = "k7/8/8/1r5N/2N5/8/8/4K3 b - - 0 80";
constexpr const char* FORK_REPEATED = "a8a7 c4a5 a7a8 a5c4 a8a7 c4a5 a7a8";

} // namespace

// The lines of the modern search end at either draw a GUI knows: the third occurrence of a
// position, or a hundred plies without a capture or pawn move.
TEST(UciReports, LinesEndAtADraw) {
    const DrawLineCase cases[] = {
        {"the hundredth quiet ply", FORK_FEN, "", "a5c4 b5h5", 1},
        {"a capture on the hundredth ply", "k7/8/8/Nr5N/8/8/8/4K3 w - - 98 80", "",
         "a5c4 b5h5 e1d2", 3},
        {"quiet plies before the hundredth", "k7/8/8/Nr5N/8/8/8/4K3 w - - 96 80", "",
         "a5c4 a8a7 c4a5 a7a8 a5c4", 4},
        {"the clock of the game's plies", "k7/8/8/Nr5N/8/8/8/4K3 w - - 98 80", "e1d1", "a8a7 d1e1",
         1},
        {"a third occurrence", FORK_FEN_REPEATING, FORK_REPEATED, "a5c4 b5h5", 1},
        {"neither", FORK_FEN_FRESH, "", "a5c4 a8a7 c4a5 a7a8 e1d1", 5},
    };
    for (const DrawLineCase& c : cases) {
        reset_engine_state();
        load_fen(c.fen);
        begin_game_history();
        play_game_moves(c.played);
        const BoardState before = capture_state();
        const std::vector<Move> line = moves_of(c.line);
        EXPECT_EQ(line_up_to_draw(line.data(), static_cast<int>(line.size()), game_start_board()),
                  c.kept)
            << c.name;
        EXPECT_EQ(first_difference(before, capture_state()), "") << c.name;
    }
}

// At depth 1 the modern search's quiescence would show the rook's capture after a move that
// already drew the game; in both protocols the line shown is that move alone. (The tapered
// evaluation prefers that move here.)
TEST(UciReports, ModernLinesShownStopAtADraw) {
    struct ShownCase {
        const char* name;
        std::string input;
        std::string last_thinking_end;
    };
    const std::string uci = "uci\nsetoption name Search value modern\n"
                            "setoption name Evaluation value tapered\nposition fen ";
    const std::string xboard =
        "xboard\nprotover 2\noption Search=modern\noption Evaluation=tapered\npost\nsd 1\n";
    const ShownCase cases[] = {
        {"UCI, fifty moves", uci + FORK_FEN + "\ngo depth 1\n", " pv a5c4"},
        {"UCI, repetition", uci + FORK_FEN_REPEATING + " moves " + FORK_REPEATED + "\ngo depth 1\n",
         " pv a5c4"},
        {"xboard, fifty moves", xboard + "setboard " + FORK_FEN + "\ngo\n", " a5c4 "},
    };
    for (const ShownCase& c : cases) {
        const std::vector<std::string> lines = lines_of(run_engine(c.input).output);
        ASSERT_GE(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines.back(), c.input[0] == 'u' ? "bestmove a5c4" : "move a5c4") << c.name;
        const std::string& last = lines[lines.size() - 2];
        ASSERT_GE(last.size(), c.last_thinking_end.size()) << c.name;
        EXPECT_EQ(last.substr(last.size() - c.last_thinking_end.size()), c.last_thinking_end)
            << c.name << ": " << last;
    }
}

// The queen against the knight, where White saves the game by bringing the knight to f3 a third
// time: the line shown is that one move, not the search's continuation past the draw.
TEST(UciReports, LineShownStopsAtTheRepetition) {
    const auto run = run_engine("uci\nposition fen 3qk3/8/p7/8/8/P7/8/4K1N1 w - - 0 1 moves g1f3 "
                                "d8d7 f3g1 d7d8 g1f3 d8d7 f3g1 d7d8\ngo depth 4\n");
    const std::vector<std::string> lines = lines_of(run.output);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "bestmove g1f3");
    const std::string& last = lines[lines.size() - 2];
    EXPECT_EQ(last.substr(last.size() - 8), " pv g1f3") << last;
}
