// What analysis GUIs and testers ask of the modern search through the real binary: several
// lines (MultiPV), node and mate limits, searchmoves, pondering, and the extra fields of the
// info lines; and the classic search refusing what it cannot do.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

using namespace tarvik_test;

namespace {

const std::string MODERN = "uci\nsetoption name Search value modern\n";
// White mates with Ra8 at once; every other move wins slowly at best.
const std::string BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// White takes a queen that Black left en prise on d5.
const std::string HANGING_QUEEN = "4k3/8/8/3q4/8/2N5/8/4K3 w - - 0 1";
// White's king has two legal moves and nothing else.
const std::string TWO_MOVES = "7k/8/8/8/8/8/r7/K7 w - - 0 1";
// Mate in two with a king move (Kb6 or Kc7), none in one.
const std::string MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w - - 0 1";

// The value after `key` in an info line, or -1 without it.
long field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 2));
}

// The first move of an info line's pv, or "" without one.
std::string first_pv_move(const std::string& line) {
    const std::size_t at = line.find(" pv ");
    if (at == std::string::npos)
        return "";
    std::istringstream in(line.substr(at + 4));
    std::string move;
    in >> move;
    return move;
}

// A mate score "mate N" as 100000 - N, or the centipawns: ranks compare as numbers.
long score_of(const std::string& line) {
    const long mate = field(line, "mate");
    if (mate != -1 || line.find(" score mate -1 ") != std::string::npos)
        return mate > 0 ? 100000 - mate : -100000 - mate;
    return field(line, "cp");
}

std::vector<std::string> starting(const std::string& output, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(output))
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// The multipv lines of the deepest depth the run reported.
std::vector<std::string> deepest_lines(const std::string& output) {
    std::vector<std::string> deepest;
    long depth = -1;
    for (const std::string& line : starting(output, "info depth ")) {
        if (field(line, "multipv") < 0)
            continue;
        if (field(line, "depth") > depth) {
            depth = field(line, "depth");
            deepest.clear();
        }
        deepest.push_back(line);
    }
    return deepest;
}

// Runs `input` with the input kept open until the engine has sent `count` bestmoves: the end of
// input would stop a search early.
EngineRun run_to_bestmove(const std::string& input, int count = 1) {
    EngineOptions options;
    options.writes = {input};
    options.close_after = "bestmove";
    options.close_after_count = count;
    return run_engine(options);
}

std::string last_line(const std::string& output) {
    const std::vector<std::string> lines = lines_of(output);
    return lines.empty() ? "" : lines.back();
}

} // namespace

// Each depth's lines come in rank order with distinct first moves and scores that never rise;
// a clearly best move is line 1, and a position with fewer moves than lines shows them all.
TEST(UciMultiPv, LinesInRankOrder) {
    struct MultiPvCase {
        const char* name;
        std::string fen;
        int lines;
        int expected_lines;
        const char* best; // the first line's move, "" for any
    };
    const MultiPvCase cases[] = {
        {"initial position", "startpos", 4, 4, ""},
        {"mate in one", "fen " + BACK_RANK_MATE, 3, 3, "a1a8"},
        {"won queen", "fen " + HANGING_QUEEN, 3, 3, "c3d5"},
        {"more lines than moves", "fen " + TWO_MOVES, 5, 2, ""},
    };
    for (const MultiPvCase& c : cases) {
        const std::string input = MODERN + "setoption name MultiPV value " +
                                  std::to_string(c.lines) + "\nposition " + c.fen +
                                  "\ngo depth 6\n";
        const EngineRun run = run_to_bestmove(input);
        const std::vector<std::string> lines = deepest_lines(run.output);
        ASSERT_EQ(static_cast<int>(lines.size()), c.expected_lines) << c.name << run.output;
        std::vector<std::string> firsts;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(field(lines[k], "multipv"), static_cast<long>(k + 1)) << c.name;
            if (k > 0) {
                EXPECT_LE(score_of(lines[k]), score_of(lines[k - 1])) << c.name;
            }
            const std::string move = first_pv_move(lines[k]);
            EXPECT_EQ(std::count(firsts.begin(), firsts.end(), move), 0) << c.name << " " << move;
            firsts.push_back(move);
        }
        if (c.best[0] != 0) {
            EXPECT_EQ(firsts[0], c.best) << c.name;
        }
        EXPECT_EQ(last_line(run.output).rfind("bestmove " + firsts[0], 0), 0u) << c.name;
    }
}

// A limited strength ranks lines of its own; with MultiPV 1 the GUI sees none of them.
TEST(UciMultiPv, LevelShowsOneLine) {
    const EngineRun run = run_to_bestmove(MODERN + "setoption name UCI_LimitStrength value true\n"
                                                   "setoption name OwnBook value false\n"
                                                   "position startpos\ngo wtime 2000 btime 2000\n");
    EXPECT_TRUE(starting(run.output, "info depth ").size() > 0u) << run.output;
    EXPECT_EQ(run.output.find("multipv"), std::string::npos) << run.output;
}

// "go nodes", "go mate" and "searchmoves", and how each is refused.
TEST(UciGoLimits, NodesMateAndSearchMoves) {
    struct LimitCase {
        const char* name;
        std::string position;
        std::string go;
        std::string message;  // an info string the engine must send, "" for none
        std::string bestmove; // the bestmove line's start
    };
    const LimitCase cases[] = {
        {"nodes", "startpos", "go nodes 3000", "", "bestmove "},
        {"mate in two", "fen " + MATE_IN_TWO, "go mate 2", "", "bestmove c6"},
        {"mate not found within the depth", "startpos", "go mate 1 depth 3", "", "bestmove "},
        {"searchmoves", "startpos", "go depth 5 searchmoves a2a3 h2h4", "", "bestmove "},
        {"searchmoves with an illegal move", "startpos", "go searchmoves e2e5 a2a3 depth 3",
         "info string Error (illegal move): e2e5 is left out of searchmoves", "bestmove a2a3"},
        {"searchmoves without a legal move", "startpos", "go searchmoves e2e5 depth 3",
         "info string Error (no move to search): go searchmoves e2e5 depth 3", "bestmove 0000"},
        {"nodes 0", "startpos", "go nodes 0", "info string Error (bad arguments): go nodes 0",
         "bestmove "},
        {"mate without a number", "startpos", "go mate",
         "info string Error (bad arguments): go mate", "bestmove "},
    };
    for (const LimitCase& c : cases) {
        const EngineRun run =
            run_to_bestmove(MODERN + "position " + c.position + "\n" + c.go + "\n");
        EXPECT_EQ(run.exit_status, 0) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(starting(run.output, c.message).size(), 1u) << c.name << run.output;
        }
        EXPECT_EQ(last_line(run.output).rfind(c.bestmove, 0), 0u) << c.name << run.output;
    }
}

// The node count a search reports stays within one poll (512 nodes) of its limit; the lines of
// a searchmoves search begin with a listed move; a proved mate reports a mate within the limit.
TEST(UciGoLimits, ReportsKeepToTheLimits) {
    const EngineRun nodes = run_to_bestmove(MODERN + "position startpos\ngo nodes 3000\n");
    for (const std::string& line : starting(nodes.output, "info depth "))
        EXPECT_LE(field(line, "nodes"), 3000 + 512) << line;

    const EngineRun listed =
        run_to_bestmove(MODERN + "position startpos\ngo depth 6 searchmoves a2a3 h2h4\n");
    for (const std::string& line : starting(listed.output, "info depth ")) {
        const std::string move = first_pv_move(line);
        EXPECT_TRUE(move == "a2a3" || move == "h2h4") << line;
    }

    const EngineRun mate =
        run_to_bestmove(MODERN + "position fen " + MATE_IN_TWO + "\ngo mate 2\n");
    const std::vector<std::string> info = starting(mate.output, "info depth ");
    ASSERT_FALSE(info.empty());
    EXPECT_NE(info.back().find(" score mate "), std::string::npos) << info.back();
    EXPECT_LE(field(info.back(), "mate"), 2) << info.back();
}

// The classic search refuses what only the modern one can do, and still answers once.
TEST(UciGoLimits, ClassicRefusesModernOnlyRequests) {
    struct RefusedCase {
        const char* go;
        const char* message;
    };
    const RefusedCase cases[] = {
        {"go nodes 1000", "info string Error (modern search only): nodes needs the option Search "
                          "set to modern"},
        {"go mate 2", "info string Error (modern search only): mate needs the option Search set "
                      "to modern"},
        {"go searchmoves e2e4", "info string Error (modern search only): searchmoves needs the "
                                "option Search set to modern"},
    };
    for (const RefusedCase& c : cases) {
        const EngineRun run =
            run_to_bestmove(std::string("uci\nposition startpos\n") + c.go + "\n");
        EXPECT_EQ(starting(run.output, c.message).size(), 1u) << c.go << run.output;
        EXPECT_EQ(starting(run.output, "bestmove ").size(), 1u) << c.go;
        EXPECT_EQ(field(starting(run.output, "info depth ").back(), "depth"), 1) << c.go;
    }
    const EngineRun lines =
        run_to_bestmove("uci\nsetoption name MultiPV value 2\nposition startpos\ngo depth 2\n");
    EXPECT_EQ(starting(lines.output, "info string Error (modern search only): MultiPV").size(), 1u)
        << lines.output;
    EXPECT_EQ(lines.output.find("multipv"), std::string::npos);
}

// An endless search of a mate stops deepening a few plies past it instead of printing the
// same line to the deepest depth, and still waits for "stop".
TEST(UciGoLimits, ProvedMateEndsTheDeepening) {
    EngineOptions options;
    options.writes = {MODERN + "position fen " + BACK_RANK_MATE + "\ngo infinite\n", "stop\n"};
    options.delays_ms = {0, 500};
    options.close_after = "bestmove";
    const EngineRun run = run_engine(options);
    const std::vector<std::string> info = starting(run.output, "info depth ");
    ASSERT_FALSE(info.empty());
    EXPECT_LE(info.size(), 20u) << run.output;
    EXPECT_EQ(last_line(run.output), "bestmove a1a8");
}

// "go ponder" waits for "ponderhit" or "stop" before its bestmove, which names the reply it
// expects; the end of input during a ponder search ends the engine.
TEST(UciPonder, HitMissAndEndOfInput) {
    struct PonderCase {
        const char* name;
        std::string input;
        const char* ends; // the command that ends the ponder search
        std::string bestmove;
    };
    // A short clock, long since spent when the ponder search ends; and a mate found at once.
    const PonderCase cases[] = {
        {"hit", "position startpos moves e2e4\ngo ponder wtime 1000 btime 1000\n", "ponderhit\n",
         "bestmove "},
        {"miss", "position fen " + BACK_RANK_MATE + "\ngo ponder wtime 100000 btime 100000\n",
         "stop\n", "bestmove a1a8"},
    };
    for (const PonderCase& c : cases) {
        EngineOptions options;
        options.writes = {MODERN + c.input, "isready\n", c.ends};
        options.delays_ms = {0, 1000, 0};
        options.close_after = "bestmove";
        const EngineRun run = run_engine(options);
        const std::vector<std::string> lines = lines_of(run.output);
        const auto ready = std::find(lines.begin(), lines.end(), "readyok");
        const auto best = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("bestmove ", 0) == 0;
        });
        ASSERT_NE(best, lines.end()) << c.name << run.output;
        EXPECT_LT(ready, best) << c.name << ": bestmove before the search was told to end";
        EXPECT_EQ(best->rfind(c.bestmove, 0), 0u) << c.name << " " << *best;
    }
    // The line after 1. e4 holds a reply to ponder on.
    EXPECT_NE(run_to_bestmove(MODERN + "position startpos moves e2e4\ngo depth 6\n")
                  .output.find(" ponder "),
              std::string::npos);

    EngineOptions gone;
    gone.writes = {MODERN + "position startpos\ngo ponder wtime 100000 btime 100000\n"};
    gone.timeout_seconds = 10;
    const EngineRun gone_run = run_engine(gone);
    EXPECT_FALSE(gone_run.timed_out);
    EXPECT_EQ(gone_run.exit_status, 0);
}

// Past the first second a search names its root move; with UCI_ShowWDL every line carries
// chances that add up to a thousand, all of them a win for a mate.
TEST(UciInfo, CurrentMoveAndWinDrawLoss) {
    EngineOptions options;
    options.writes = {MODERN + "setoption name UCI_ShowWDL value true\nposition startpos\n"
                               "go infinite\n",
                      "stop\nposition fen " + BACK_RANK_MATE + "\ngo depth 3\n"};
    options.delays_ms = {0, 2500};
    options.close_after_count = 2;
    options.close_after = "bestmove";
    const EngineRun run = run_engine(options);
    const std::vector<std::string> current = starting(run.output, "info depth ");
    int named = 0;
    for (const std::string& line : current) {
        if (line.find(" currmove ") != std::string::npos) {
            ++named;
            EXPECT_GE(field(line, "currmovenumber"), 1) << line;
            continue;
        }
        std::istringstream in(line.substr(line.find(" wdl ") + 5));
        long win = 0, draw = 0, loss = 0;
        in >> win >> draw >> loss;
        EXPECT_EQ(win + draw + loss, 1000) << line;
        if (line.find(" score mate ") != std::string::npos) {
            EXPECT_EQ(win, 1000) << line;
        }
    }
    EXPECT_GT(named, 0) << run.output;
}
