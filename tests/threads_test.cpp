// The modern search on several threads, as a GUI drives it: the commands that come during a
// search are answered, and the program ends with every thread joined however its input ends.
// (A helper left running at the end would abort the program, which the exit status shows.)
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine_process.h"

namespace {

using tarvik_test::EngineOptions;
using tarvik_test::lines_starting;
using tarvik_test::run_engine;

struct SessionCase {
    const char* name;
    const char* setup;  // selects the search and its threads
    const char* search; // starts a search that only a command ends
    const char* during; // sent while it runs
    const char* answer; // the start of the line that answers `during`, "" for none
    const char* end;    // ends the session: "" for the end of input
};

std::string threads_setup(const char* protocol, int threads) {
    if (std::string(protocol) == "uci")
        return "uci\nsetoption name Search value modern\nsetoption name Threads value " +
               std::to_string(threads) + "\nposition startpos\n";
    return "xboard\nprotover 2\noption Search=modern\ncores " + std::to_string(threads) +
           "\nnew\nforce\n";
}

// clang-format off
const SessionCase SESSION_CASES[] = {
    {"UciIsReadyThenStop", "uci", "go infinite\n", "isready\n", "readyok", "stop\nquit\n"},
    {"UciStopThenEndOfInput", "uci", "go infinite\n", "stop\n", "bestmove ", ""},
    {"UciQuitDuringTheSearch", "uci", "go infinite\n", "", "", "quit\n"},
    {"UciEndOfInputDuringTheSearch", "uci", "go infinite\n", "", "bestmove ", ""},
    {"XboardPingDuringAnalysis", "xboard", "analyze\n", "ping 7\n", "pong 7", "exit\nquit\n"},
    {"XboardQuitDuringTheSearch", "xboard", "go\n", "", "", "quit\n"},
    {"XboardEndOfInputDuringAnalysis", "xboard", "analyze\n", "", "", ""},
};
// clang-format on

class ThreadedSession : public ::testing::TestWithParam<std::tuple<SessionCase, int>> {};

TEST_P(ThreadedSession, AnswersAndEndsWithEveryThreadJoined) {
    const SessionCase& c = std::get<0>(GetParam());
    const int threads = std::get<1>(GetParam());
    EngineOptions options;
    options.writes = {threads_setup(c.setup, threads) + c.search, c.during, c.end};
    // The next line comes once the search has reached depth 8, every helper under way.
    const bool uci = std::string(c.setup) == "uci";
    options.await_lines = {{"", 0}, {uci ? "info depth 8 " : "8 ", 1}};
    const tarvik_test::EngineRun run = run_engine(options);
    EXPECT_FALSE(run.timed_out) << run.output;
    EXPECT_EQ(run.exit_status, 0) << run.output;
    if (*c.answer != 0) {
        EXPECT_EQ(lines_starting(run.output, c.answer), 1) << run.output;
    }
    EXPECT_EQ(lines_starting(run.output, "Error ("), 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Modern, ThreadedSession,
                         ::testing::Combine(::testing::ValuesIn(SESSION_CASES),
                                            ::testing::Values(2, 4, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<SessionCase, int>>& param) {
                             return std::string(std::get<0>(param.param).name) + "On" +
                                    std::to_string(std::get<1>(param.param)) + "Threads";
                         });

// The thread count is refused outside its range, and while a search runs on the threads it
// started with.
TEST(ThreadOptions, BadCountsAndChangesDuringASearchAreRefused) {
    const tarvik_test::EngineRun uci = run_engine("uci\nsetoption name Threads value 0\n"
                                                  "setoption name Threads value 257\nquit\n");
    EXPECT_EQ(lines_starting(uci.output, "info string Error (bad arguments): setoption"), 2)
        << uci.output;
    EngineOptions xboard;
    xboard.writes = {"xboard\nprotover 2\noption Search=modern\ncores 0\nnew\nanalyze\n",
                     "cores 3\n", "exit\nquit\n"};
    const tarvik_test::EngineRun run = run_engine(xboard);
    EXPECT_EQ(lines_starting(run.output, "Error (bad arguments): cores 0"), 1) << run.output;
    EXPECT_EQ(lines_starting(run.output, "Error (search in progress): cores 3"), 1) << run.output;
    EXPECT_EQ(run.exit_status, 0);
}

// Threads that the memory cannot hold are not started: the engine says how many it has and
// searches with them.
TEST(ThreadOptions, ThreadsBeyondTheMemoryAreRefusedAndTheSearchRuns) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    EngineOptions options;
    options.writes = {"uci\nsetoption name Search value modern\nsetoption name Threads value 256\n"
                      "isready\nposition startpos\ngo depth 6\n"};
    options.close_after = "bestmove ";
    options.address_space_mb = 700;
    const tarvik_test::EngineRun run = run_engine(options);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(lines_starting(run.output, "info string Error (out of memory): the hash table keeps "
                                         "32 MB, the search "),
              1)
        << run.output;
    EXPECT_EQ(lines_starting(run.output, "bestmove "), 1) << run.output;
}

} // namespace
