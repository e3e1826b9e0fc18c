// The engine as a process: greeting, start-up file, how it ends, input in pieces, commands
// during a search.
#include <gtest/gtest.h>

#include "engine_process.h"

using tarvik_test::EngineOptions;
using tarvik_test::lines_of;
using tarvik_test::lines_starting;
using tarvik_test::run_engine;

TEST(Startup, GreetsWithoutBookAndQuits) {
    auto run = run_engine("quit\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(lines_of(run.output),
              (std::vector<std::string>{"Error opening book file, tarvik.opn",
                                        "tellics set 1 Tarvik version 1.0.2",
                                        "tellics otell Hello from Tarvik version 1.0.2!",
                                        "tellics set 1 Tarvik version 1.0.2"}));
}

TEST(Startup, EndOfInputEndsCleanly) {
    auto run = run_engine("");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(run.timed_out);
    // A last line without its line feed is still run.
    for (const char* input : {"xboard\nprotover 2\nping 1", "uci\nisready"}) {
        run = run_engine(input);
        EXPECT_EQ(run.exit_status, 0);
        const std::vector<std::string> lines = lines_of(run.output);
        ASSERT_FALSE(lines.empty()) << input;
        EXPECT_TRUE(lines.back() == "pong 1" || lines.back() == "readyok") << run.output;
    }
}

// The informational flags answer on standard output with status 0; a command line the engine
// cannot read gets status 2 and nothing on standard output.
TEST(Startup, CommandLineFlags) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string first_line; // of standard output; empty: no output
    };
    const std::vector<Case> cases = {
        {{"--version"}, 0, "Tarvik 1.0.2"},
        {{"--help"},
         0,
         "usage: tarvik [--search classic|modern] [--threads N] [--evaluation tapered|network]"},
        {{"--verbose"}, 2, ""},
        {{"bench", "--evaluation", "neural"}, 2, ""},
        {{"--version", "extra"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        EngineOptions options;
        options.arguments = c.arguments;
        const auto run = run_engine(options);
        EXPECT_EQ(run.exit_status, c.status);
        const std::vector<std::string> lines = lines_of(run.output);
        EXPECT_EQ(lines.empty() ? "" : lines.front(), c.first_line);
    }
}

namespace {

const std::vector<std::string> GREETING = {"tellics set 1 Tarvik version 1.0.2",
                                           "tellics otell Hello from Tarvik version 1.0.2!",
                                           "tellics set 1 Tarvik version 1.0.2"};
const std::pair<std::string, std::string> EMPTY_BOOK = {"tarvik.opn", ""};

TEST(Startup, GreetsWithBook) {
    EngineOptions options;
    options.files = {EMPTY_BOOK};
    options.writes = {"quit\n"};
    auto run = run_engine(options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(lines_of(run.output), GREETING);
}

struct StartupFileCase {
    const char* name;
    const char* ini; // null: no start-up file
    const char* input;
    std::vector<std::string> present; // prefixes of lines that must appear
    std::vector<std::string> absent;  // prefixes of lines that must not
};

} // namespace

// "sd 4" makes a search print its depth-4 summary at once; a level of 40 moves in no time
// allows one iteration only, so the summary shows whether that level is in force.
TEST(Startup, StartupFileEffects) {
    const std::vector<StartupFileCase> cases = {
        {"level in force stops at depth 1",
         nullptr,
         "level 40 0 0\nsd 4\ne2e4\n",
         {"move "},
         {"depth: 4,"}},
        {"level is undone by the first game",
         "level 40 0 0\n",
         "sd 4\ne2e4\n",
         {"depth: 4,", "move "},
         {}},
        {"nopost is undone by the first game", "nopost\n", "sd 4\ne2e4\n", {"depth: 4,"}, {}},
        {"whisper survives", "whisper\n", "sd 4\ne2e4\n", {"tellics whisper depth: 4,"}, {}},
        {"without force the engine answers",
         nullptr,
         "sd 1\ne2e4\ne7e5\n",
         {"move ", "Illegal move: e7e5"},
         {}},
        {"force survives", "force\n", "sd 1\ne2e4\ne7e5\n", {}, {"move ", "Illegal move"}},
        {"CR LF lines", "xboard\r\nforce\r\n", "sd 1\ne2e4\ne7e5\n", {}, {"move ", "Illegal move"}},
        {"unterminated last line runs",
         "sd 1\nforce",
         "e2e4\ne7e5\n",
         {},
         {"move ", "Illegal move"}},
        {"go in the file does not think", "sd 1\ngo\n", "", {}, {"move "}},
        {"edit left open ends with the file", "edit\n#\nKe1\nc\nKe8\n", "ping 5\n", {"pong 5"}, {}},
        {"search limit is undone by the first game", "sd 1\n", "st 1\ne2e4\n", {"depth: 4,"}, {}},
    };
    for (const StartupFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        if (c.ini)
            options.files = {{"tarvik.ini", c.ini}};
        // The ping is answered once everything before it is done, a search included.
        options.writes = {std::string(c.input) + "ping 99\n"};
        options.close_after = "pong 99";
        auto run = run_engine(options);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_starting(run.output, "tellics otell Hello"), 1) << run.output;
        for (const std::string& prefix : c.present)
            EXPECT_EQ(lines_starting(run.output, prefix), 1) << prefix << "\n" << run.output;
        for (const std::string& prefix : c.absent)
            EXPECT_EQ(lines_starting(run.output, prefix), 0) << prefix << "\n" << run.output;
    }
}

// A UCI GUI's first lines are read as commands after a start-up file that ends inside edit mode.
TEST(Startup, EditLeftOpenInTheFileLetsUciStart) {
    EngineOptions options;
    options.files = {{"tarvik.ini", "edit\n#\nKe1\n"}};
    options.writes = {"uci\nisready\n"};
    const auto run = run_engine(options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(lines_starting(run.output, "uciok"), 1) << run.output;
    EXPECT_EQ(lines_starting(run.output, "readyok"), 1) << run.output;
}

// The engine ends with status 0 on "quit" and when its input ends, wherever it is reading.
TEST(Startup, EndsCleanly) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        bool close_input;
    };
    const std::vector<Case> cases = {
        {"quit", {"quit\n"}, false},
        {"quit split over two writes", {"qu", "it\n"}, false},
        {"quit with CR LF", {"quit\r\n"}, false},
        {"quit after an over-long line", {std::string(2000, 'q') + "\nquit\n"}, false},
        {"end of input after an unfinished line", {"quit"}, true},
        {"end of input in edit mode", {"edit\n"}, true},
        {"end of input while placing pieces", {"edit\n#\nKe1\n"}, true},
        {"quit during a long perft", {"perft 12\n", "", "quit\n"}, false},
        {"end of input during a long perft", {"perft 12\n", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.files = {EMPTY_BOOK};
        options.writes = c.writes;
        options.close_input = c.close_input;
        options.timeout_seconds = 10;
        auto run = run_engine(options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_of(run.output), GREETING);
    }
}

// The end of input is a "quit" in every state: the interface has gone, and a search would
// otherwise run its whole minute. A UCI search still owes its "bestmove" and sends it.
TEST(Startup, EndOfInputEndsEveryState) {
    const std::string modern_xboard = "xboard\nprotover 2\noption Search=modern\n";
    const std::string modern_uci = "uci\nsetoption name Search value modern\n";
    struct Case {
        const char* name;
        std::string input; // the input ends while its last command runs
        int bestmoves;
    };
    const std::vector<Case> cases = {
        {"xboard search", "new\nlevel 3 4 2\ne2e4\n", 0},
        {"xboard modern search", modern_xboard + "new\nlevel 3 4 2\ne2e4\n", 0},
        {"xboard analysis", "xboard\nprotover 2\nanalyze\n", 0},
        {"xboard modern analysis", modern_xboard + "analyze\n", 0},
        {"UCI search with a time", "uci\nposition startpos\ngo movetime 60000\n", 1},
        {"UCI modern search with a time", modern_uci + "position startpos\ngo movetime 60000\n", 1},
        {"UCI endless search", "uci\nposition startpos\ngo infinite\n", 1},
        {"UCI modern endless search", modern_uci + "position startpos\ngo infinite\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.files = {EMPTY_BOOK};
        options.writes = {c.input, ""};
        options.pause_ms = 300; // the search is running when the input ends
        options.timeout_seconds = 10;
        const auto run = run_engine(options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_starting(run.output, "move "), 0) << run.output;
        EXPECT_EQ(lines_starting(run.output, "bestmove "), c.bestmoves) << run.output;
    }
}

TEST(Startup, LinesArriveInPieces) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {"one write", {"sd 1\ne2e4\n"}},
        {"move split", {"sd 1\ne2", "e4\n"}},
        {"command split", {"s", "d 1\ne2e4\n"}},
        {"CR LF", {"sd 1\r\ne2e4\r\n"}},
        {"CR and LF in separate writes", {"sd 1\r", "\ne2e4\r", "\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.files = {EMPTY_BOOK};
        options.writes = c.writes;
        auto run = run_engine(options);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_starting(run.output, "move "), 1) << run.output;
        EXPECT_EQ(lines_starting(run.output, "depth: 4,"), 0) << run.output;
    }
}

// A search of "st 30" runs for well over ten seconds, so a time-out shows a command that was
// not noticed during the search.
TEST(Startup, CommandsThatStopTheSearch) {
    struct Case {
        const char* name;
        std::vector<std::string> writes; // after the move that starts the search
        bool close_input;
        int moves; // "move" lines expected
    };
    const std::vector<Case> cases = {
        {"? plays at once", {"?\n"}, true, 1},
        {"force does not hold back the running search's move", {"force\n?\n"}, true, 1},
        {"quit ends the program", {"quit\n"}, false, 0},
        {"quit arriving in two pieces", {"qu", "it\n"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.writes = {"st 30\ne2e4\n"};
        options.writes.insert(options.writes.end(), c.writes.begin(), c.writes.end());
        options.close_input = c.close_input;
        options.timeout_seconds = 10;
        auto run = run_engine(options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_starting(run.output, "move "), c.moves) << run.output;
    }
}

// With "level 0 0:02 5" the engine starts on a two-second clock: one second a move by the rule
// (held to a third of the clock less the margin) and at most depth 4 while the rule gives one
// second. Each quick search costs next to nothing and adds 5; at 12 seconds the rule adds the
// increment, so the third search is the first to reach depth 5.
TEST(Startup, ClockIsChargedWithTheIncrement) {
    EngineOptions options;
    // Kings and a pawn keep every search short; the empty writes only wait, so that each "go"
    // comes after the search before it has ended.
    const std::vector<std::string> gap(20, "");
    options.writes = {"level 0 0:02 5\nsd 5\nedit\n#\nKe1\nPe2\nc\nKe8\n.\ngo\n"};
    for (int search = 2; search <= 3; ++search) {
        options.writes.insert(options.writes.end(), gap.begin(), gap.end());
        options.writes.push_back("go\n");
    }
    options.pause_ms = 20;
    options.close_after = "move ";
    options.close_after_count = 3;
    auto run = run_engine(options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(lines_starting(run.output, "move "), 3) << run.output;
    EXPECT_EQ(lines_starting(run.output, "depth: 4,"), 3) << run.output;
    EXPECT_EQ(lines_starting(run.output, "depth: 5,"), 1) << run.output;
}

// A command that changes the position ends the search without a move; then it runs, and the
// moves that follow are judged in the position it made.
TEST(Startup, PositionCommandsDuringSearch) {
    struct Case {
        const char* name;
        const char* command;
        const char* then; // legal only where the command has taken effect
        int greetings;
    };
    const std::vector<Case> cases = {
        {"new", "new\n", "e2e4\ne7e5\n", 2},
        {"resign", "resign\n", "e2e4\ne7e5\n", 1},
        {"result", "result 0-1 {Black mates}\n", "e2e4\ne7e5\n", 1},
        {"white", "white\n", "d2d4\nd7d5\n", 1},
        {"black", "black\n", "e7e5\nd2d4\n", 1},
        {"edit", "edit\n#\nKe1\nc\nKe8\n.\n", "e8e7\ne1d2\n", 1},
        {"setboard", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1\n", "e1g1\ne8d7\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineOptions options;
        options.writes = {"st 30\ne2e4\n", std::string(c.command) + "force\n" + c.then};
        options.timeout_seconds = 10;
        auto run = run_engine(options);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_starting(run.output, "move "), 0) << run.output;
        EXPECT_EQ(lines_starting(run.output, "Illegal move"), 0) << run.output;
        EXPECT_EQ(lines_starting(run.output, "tellics otell Hello"), c.greetings) << run.output;
    }
}
