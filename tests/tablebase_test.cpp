// The Syzygy tables: paths refused, results of the 3-piece tables the tests carry
// (tests/data/syzygy), root moves that keep them, and the modern search with and without them.
// Every test is skipped, saying why, in a build without libfathom or without the tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/legal_moves.h"
#include "board/make_unmake.h"
#include "board_state.h"
#include "engine_process.h"
#include "eval/line_sums.h"
#include "search/search_pool.h"
#include "search/tablebase.h"

namespace {

using namespace tarvik_test;

const std::string TABLES = std::string(TARVIK_SOURCE_DIR) + "/tests/data/syzygy";

// The tables' outcome for the side to move, probed as the search does.
TableOutcome outcome_here() {
    PieceSums sums;
    sum_pieces(position, sums);
    return probe_outcome(position, sums, TableRules{});
}

const char* name_of(TableOutcome outcome) {
    switch (outcome) {
    case TableOutcome::WIN:
        return "win";
    case TableOutcome::DRAW:
        return "draw";
    case TableOutcome::LOSS:
        return "loss";
    default:
        return "unknown";
    }
}

// The outcome a move leaves for the side that made it.
TableOutcome after(TableOutcome for_the_mover) {
    return for_the_mover == TableOutcome::WIN    ? TableOutcome::LOSS
           : for_the_mover == TableOutcome::LOSS ? TableOutcome::WIN
                                                 : for_the_mover;
}

// Skips the test without the library; else the engine starts fresh, without tables.
class NoTables : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_engine_state();
        if (!tablebases_supported())
            GTEST_SKIP() << "built without libfathom: the engine reads no Syzygy tables";
    }
    // The tables are the process's: no other test may find them loaded.
    void TearDown() override {
        char problem[TABLE_PROBLEM_SIZE];
        load_tablebases("", problem);
    }
};

// The same with the tests' tables loaded.
class WithTables : public NoTables {
  protected:
    void SetUp() override {
        NoTables::SetUp();
        if (IsSkipped())
            return;
        if (!std::filesystem::exists(TABLES + "/KQvK.rtbw"))
            GTEST_SKIP() << "no Syzygy tables in " << TABLES;
        char problem[TABLE_PROBLEM_SIZE];
        ASSERT_TRUE(load_tablebases(TABLES.c_str(), problem)) << problem;
        ASSERT_EQ(tablebase_pieces(), 3);
    }
};

// A scratch directory of files written by the test.
struct ScratchDirectory {
    std::filesystem::path path;
    ScratchDirectory() {
        char name[] = "/tmp/tarvik_tables_XXXXXX";
        path = mkdtemp(name);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
};

// A path that cannot be used is refused with its reason and leaves no table loaded, even when
// good tables were loaded before; the good path then loads again.
TEST_F(NoTables, BadPathsAreRefusedAndLeaveNoTable) {
    const std::string wdl_magic = "\x71\xE8\x23\x5D";
    struct Case {
        const char* name;
        std::string file;  // written into the scratch directory, "" for none
        std::string bytes; // its contents
        std::string path;  // "" for the scratch directory
        const char* reason;
    };
    const Case cases[] = {
        {"missing directory", "", "", "/nonexistent/syzygy", "no such directory"},
        {"directory without tables", "notes.txt", "tables", "", "no Syzygy table there"},
        {"wrong mark", "KQvK.rtbw", std::string(80, 'x'), "", "not a Syzygy table"},
        {"cut short", "KQvK.rtbw", wdl_magic + std::string(60, '\0'), "", "not a Syzygy table"},
        {"distance table with the win/draw/loss mark", "KQvK.rtbz",
         wdl_magic + std::string(76, '\0'), "", "not a Syzygy table"},
        {"a good directory, then a missing one", "", "", TABLES + ":/nonexistent/syzygy",
         "no such directory"},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        if (!c.file.empty())
            scratch.write(c.file, c.bytes);
        const std::string path = c.path.empty() ? scratch.path.string() : c.path;
        char problem[TABLE_PROBLEM_SIZE];
        if (std::filesystem::exists(TABLES + "/KQvK.rtbw")) {
            ASSERT_TRUE(load_tablebases(TABLES.c_str(), problem)) << problem;
        }
        EXPECT_FALSE(load_tablebases(path.c_str(), problem)) << c.name;
        EXPECT_NE(std::string(problem).find(c.reason), std::string::npos)
            << c.name << ": " << problem;
        EXPECT_EQ(tablebase_pieces(), 0) << c.name;
    }
}

struct OutcomeCase {
    const char* name;
    const char* fen;
    TableOutcome outcome;  // for the side to move
    const char* must_play; // the one move that keeps the result, "" when there are several
    const char* never;     // a move that gives the result away, "" for none
};

// clang-format off
const OutcomeCase OUTCOME_CASES[] = {
    {"KQvKWon", "4k3/8/4K3/8/8/8/8/7Q w - - 0 1", TableOutcome::WIN, "", ""},
    {"KQvKLost", "8/8/8/8/8/8/1k6/4K2Q b - - 0 1", TableOutcome::LOSS, "", ""},
    // Black takes the queen or loses.
    {"KQvKDrawnByTheCapture", "8/8/8/8/8/8/1k6/Q3K3 b - - 0 1", TableOutcome::DRAW, "b2a1", ""},
    // The rook is attacked: a king move would let it go.
    {"KRvKWonIfTheRookIsSaved", "8/8/8/8/8/8/1k6/R3K3 w - - 0 1", TableOutcome::WIN, "",
     "e1f1"},
    {"KRvKLost", "8/8/8/3k4/8/8/8/R3K3 b - - 0 1", TableOutcome::LOSS, "", ""},
    // The king in front of its pawn on the sixth rank wins, whoever moves.
    {"KPvKWon", "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", TableOutcome::WIN, "", ""},
    {"KPvKLost", "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", TableOutcome::LOSS, "", ""},
    // Only the opposition draws: Kd8 or Kf8 lets the king through.
    {"KPvKDrawnByTheOpposition", "4k3/8/8/4K3/4P3/8/8/8 b - - 0 1", TableOutcome::DRAW, "e8e7",
     "e8d8"},
    {"KPvKDrawn", "8/8/8/8/8/4k3/4P3/4K3 w - - 0 1", TableOutcome::DRAW, "", ""},
    // Promoting to a queen or a rook wins, to a knight or a bishop draws.
    {"KPvKPromotes", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", TableOutcome::WIN, "", "e7e8n"},
};
// clang-format on

class Outcomes : public WithTables, public ::testing::WithParamInterface<OutcomeCase> {};

// The probe gives the known result, and every root move kept leaves the opponent the mirror of
// it: wins stay wins, draws stay draws, losses lose no faster than the tables allow.
TEST_P(Outcomes, RootKeepsTheResult) {
    const OutcomeCase& c = GetParam();
    load_fen(c.fen);
    const BoardState before = capture_state();
    EXPECT_STREQ(name_of(outcome_here()), name_of(c.outcome));
    RootTableMoves kept;
    ASSERT_TRUE(probe_root_tables(position, false, TableRules{}, nullptr, 0, kept));
    EXPECT_STREQ(name_of(kept.outcome), name_of(c.outcome));
    ASSERT_GT(kept.count, 0);
    for (int i = 0; i < kept.count; ++i) {
        const std::string text = text_of(kept.moves[i]);
        EXPECT_NE(text, c.never);
        if (c.must_play[0] != 0) {
            EXPECT_EQ(text, c.must_play);
        }
        make_move(position, kept.moves[i]);
        EXPECT_STREQ(name_of(outcome_here()), name_of(after(c.outcome))) << text;
        unmake_move(position, kept.moves[i]);
    }
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

INSTANTIATE_TEST_SUITE_P(Syzygy, Outcomes, ::testing::ValuesIn(OUTCOME_CASES),
                         case_name<OutcomeCase>);

// KRvK needs more than the 10 plies the clock leaves: with the fifty-move rule a cursed win is
// a draw, without it a win. On the last ply before the rule a pawn move still wins: the kept
// moves are pawn moves.
TEST_F(WithTables, FiftyMoveRuleDecidesACursedWin) {
    const struct {
        const char* fen;
        bool rule;
        TableOutcome outcome;
    } cases[] = {
        {"8/8/8/4k3/8/8/8/R3K3 w - - 90 100", true, TableOutcome::DRAW},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 90 100", false, TableOutcome::WIN},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 100", true, TableOutcome::WIN},
        // A clock past the rule is no win, nor one modulo 256.
        {"8/8/8/4k3/8/8/8/R3K3 w - - 300 200", true, TableOutcome::DRAW},
        {"8/8/8/8/8/k7/4P3/4K3 w - - 99 100", true, TableOutcome::WIN},
    };
    for (const auto& c : cases) {
        load_fen(c.fen);
        TableRules rules;
        rules.fifty_move_rule = c.rule;
        RootTableMoves kept;
        ASSERT_TRUE(probe_root_tables(position, false, rules, nullptr, 0, kept)) << c.fen;
        EXPECT_STREQ(name_of(kept.outcome), name_of(c.outcome)) << c.fen << " rule " << c.rule;
        if (position.halfmove_clock == 99) {
            for (int i = 0; i < kept.count; ++i)
                EXPECT_EQ(text_of(kept.moves[i]).substr(0, 2), "e2") << c.fen;
        }
    }
}

// Only the moves the caller allows are kept, the best of them by the tables; a position the
// tables do not hold (castling right, more pieces) is left to the search.
TEST_F(WithTables, RootProbeKeepsToTheAllowedMovesAndTheTables) {
    load_fen("8/8/8/8/8/8/1k6/Q3K3 b - - 0 1");
    Move allowed[2];
    ASSERT_TRUE(find_legal_move(position, "b2c2", allowed[0]));
    ASSERT_TRUE(find_legal_move(position, "b2b3", allowed[1]));
    RootTableMoves kept;
    ASSERT_TRUE(probe_root_tables(position, false, TableRules{}, allowed, 2, kept));
    EXPECT_STREQ(name_of(kept.outcome), "loss");
    for (int i = 0; i < kept.count; ++i)
        EXPECT_TRUE(text_of(kept.moves[i]) == "b2c2" || text_of(kept.moves[i]) == "b2b3");

    for (const char* fen : {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "4k3/8/8/8/8/8/P7/4K2R w - - 0 1"}) {
        load_fen(fen);
        EXPECT_FALSE(probe_root_tables(position, false, TableRules{}, nullptr, 0, kept)) << fen;
        EXPECT_EQ(kept.count, 0) << fen;
    }
}

struct Searcher {
    TranspositionTable table;
    SearchPool pool;
    explicit Searcher(int threads) {
        resize_table(table, 8);
        set_search_threads(pool, threads);
    }
    SearchResult run(int depth) {
        SearchLimits limits{NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, depth};
        return search_with_pool(pool, position, table, limits, {});
    }
};

class TableSearch : public WithTables, public ::testing::WithParamInterface<int> {};

// On 1 and 4 threads: the queen takes the rook into a won KQvK, which the search scores as a
// table win two plies away (below every mate, counted in its probes); at the root the tables
// pick the one drawing capture; a won root scores as a table win.
TEST_P(TableSearch, ScoresTableWinsOnThreads) {
    Searcher searcher(GetParam());
    load_fen("3r3k/8/8/8/8/8/8/3Q2K1 w - - 0 1");
    SearchResult result = searcher.run(6);
    EXPECT_EQ(text_of(result.move), "d1d8");
    EXPECT_EQ(result.score, table_score(TableOutcome::WIN, 2));
    EXPECT_LT(result.score, MATE_BOUND);
    EXPECT_GT(result.table_hits, 0);

    load_fen("8/8/8/8/8/8/1k6/Q3K3 b - - 0 1");
    result = searcher.run(6);
    EXPECT_EQ(text_of(result.move), "b2a1");
    EXPECT_EQ(result.score, 0);

    load_fen("4k3/8/4K3/4P3/8/8/8/8 w - - 0 1");
    result = searcher.run(6);
    EXPECT_EQ(result.score, table_score(TableOutcome::WIN, 1));
}

INSTANTIATE_TEST_SUITE_P(Syzygy, TableSearch, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "On" + std::to_string(param.param) + "Threads";
                         });

// Where the tables have no say the search is the same with them as without: same move, score and
// nodes, and no probe.
TEST_F(WithTables, ManyPiecesSearchAsWithoutTables) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    for (const char* fen : fens) {
        load_fen(fen);
        Searcher with(1);
        const SearchResult probed = with.run(8);
        char problem[TABLE_PROBLEM_SIZE];
        load_tablebases("", problem);
        Searcher without(1);
        const SearchResult plain = without.run(8);
        ASSERT_TRUE(load_tablebases(TABLES.c_str(), problem)) << problem;
        EXPECT_EQ(text_of(probed.move), text_of(plain.move)) << fen;
        EXPECT_EQ(probed.score, plain.score) << fen;
        EXPECT_EQ(probed.nodes, plain.nodes) << fen;
        EXPECT_EQ(probed.table_hits, 0) << fen;
    }
}

// --- Through the real binary ---

bool has_line(const std::string& output, const std::string& line) {
    for (const std::string& l : lines_of(output))
        if (l == line)
            return true;
    return false;
}

bool has_line_starting(const std::string& output, const std::string& prefix) {
    return lines_starting(output, prefix) > 0;
}

EngineRun run_until(const std::string& input, const char* last_line) {
    EngineOptions options;
    options.writes = {input};
    options.close_after = last_line;
    return run_engine(options);
}

const std::string MODERN_UCI = "uci\nsetoption name Search value modern\n";
const std::string MODERN_XBOARD = "xboard\nprotover 2\noption Search=modern\n";

// The options and the egt feature come only from a build that reads the tables.
TEST(SyzygyBinary, OptionsOnlyWithTheLibrary) {
    const bool offered = tablebases_supported();
    const EngineRun uci = run_engine("uci\n");
    for (const char* line : {"option name SyzygyPath type string default <empty>",
                             "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
                             "option name Syzygy50MoveRule type check default true"})
        EXPECT_EQ(has_line(uci.output, line), offered) << line << "\n" << uci.output;
    const EngineRun xboard = run_engine("xboard\nprotover 2\n");
    EXPECT_EQ(has_line_starting(xboard.output, "feature egt=\"syzygy\""), offered) << xboard.output;
}

// A path that cannot be used is answered in each protocol's way, and the engine plays on.
TEST(SyzygyBinary, BadPathIsRefusedAndTheGameGoesOn) {
    if (!tablebases_supported())
        GTEST_SKIP() << "built without libfathom: the engine reads no Syzygy tables";
    const EngineRun uci =
        run_until(MODERN_UCI + "setoption name SyzygyPath value /nonexistent/syzygy\n"
                               "position startpos\ngo depth 2\n",
                  "bestmove");
    EXPECT_TRUE(has_line(uci.output, "info string Error (bad Syzygy path): /nonexistent/syzygy: "
                                     "no such directory; the engine plays without tables"))
        << uci.output;
    EXPECT_TRUE(has_line_starting(uci.output, "bestmove ")) << uci.output;
    EXPECT_EQ(uci.output.find(" tbhits "), std::string::npos) << uci.output;

    // xboard sends the path before every game: the second game hears no second refusal, and a
    // path refused after one that was good is refused aloud again.
    const std::string refused = "egtpath syzygy /nonexistent/syzygy\n";
    const EngineRun xboard =
        run_until(MODERN_XBOARD + refused + "new\nsd 2\ne2e4\n" + refused +
                      "new\nsd 2\ne2e4\negtpath syzygy " + TABLES + "\n" + refused + "ping 1\n",
                  "pong");
    EXPECT_EQ(lines_starting(xboard.output, "tellusererror Bad Syzygy path: "
                                            "/nonexistent/syzygy: no such directory; the engine "
                                            "plays without tables"),
              2)
        << xboard.output;
    EXPECT_EQ(lines_starting(xboard.output, "move "), 2) << xboard.output;
}

// White wins only with the king in front of its pawn (Kc2); a short search without the tables
// pushes the pawn (d2d3), which draws. With them both protocols play the king, and UCI shows the
// table win and the probes.
TEST(SyzygyBinary, TablesChooseTheMoveInBothProtocols) {
    if (!tablebases_supported() || !std::filesystem::exists(TABLES + "/KPvK.rtbw"))
        GTEST_SKIP() << "no libfathom or no Syzygy tables in " << TABLES;
    const std::string fen = "3k4/8/8/8/8/8/3P4/2K5 w - - 0 1";
    const EngineRun uci = run_until(MODERN_UCI + "setoption name SyzygyPath value " + TABLES +
                                        "\nposition fen " + fen + "\ngo depth 2\n",
                                    "bestmove");
    EXPECT_TRUE(has_line_starting(uci.output, "bestmove c1")) << uci.output;
    EXPECT_NE(uci.output.find(" score cp 30998 "), std::string::npos) << uci.output;
    EXPECT_NE(uci.output.find(" tbhits "), std::string::npos) << uci.output;

    const EngineRun xboard = run_until(MODERN_XBOARD + "egtpath syzygy " + TABLES +
                                           "\nnew\nforce\nsetboard " + fen + "\nsd 2\ngo\n",
                                       "move ");
    EXPECT_TRUE(has_line_starting(xboard.output, "move c1")) << xboard.output;
    EXPECT_FALSE(has_line_starting(xboard.output, "tellusererror")) << xboard.output;
}

// Letting go of tables it has probed, the library writes to standard error, which GUIs log as
// the engine's errors: unloading and loading again after a probe writes nothing there.
TEST(SyzygyBinary, ReloadingProbedTablesWritesNoErrors) {
    if (!tablebases_supported() || !std::filesystem::exists(TABLES + "/KPvK.rtbw"))
        GTEST_SKIP() << "no libfathom or no Syzygy tables in " << TABLES;
    const std::string load = "setoption name SyzygyPath value " + TABLES + "\n";
    EngineOptions options;
    options.writes = {MODERN_UCI + load +
                          "position fen 3k4/8/8/8/8/8/3P4/2K5 w - - 0 1\n"
                          "go depth 2\n",
                      "setoption name SyzygyPath value <empty>\n" + load + "isready\n"};
    options.await_lines = {{"", 0}, {"bestmove", 1}};
    options.close_after = "readyok";
    const EngineRun run = run_engine(options);
    EXPECT_TRUE(has_line_starting(run.output, "readyok")) << run.output;
    EXPECT_EQ(run.errors, "");
}

} // namespace
