// The command interpreter: what each line answers and which state it leaves, in the main loop
// and when the search's poll reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/position.h"
#include "board_state.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "io/line_reader.h"
#include "search/alpha_beta.h"
#include "stdin_pipe.h"

using namespace tarvik;

namespace {

// Everything a command may change.
struct State {
    bool force, post, whisper, xboard, abort, stop;
    int engine_side, side;
    GameResult result;
    double engine_clock, opponent_clock, base, increment, bank;
    long moves;
    std::array<Piece, BOARD_CELLS> cells;
};

State current_state() {
    State s{force_mode,          post_thinking,    whisper_thinking,  xboard_mode,
            abandon_requested(), stop_requested(), engine_side,       position.side_to_move,
            game_result,         engine_clock,     opponent_clock,    base_minutes,
            increment,           time_bank,        moves_per_control, {}};
    std::copy(std::begin(position.board), std::end(position.board), s.cells.begin());
    return s;
}

void expect_same(const State& got, const State& want) {
    EXPECT_EQ(got.force, want.force) << "force_mode";
    EXPECT_EQ(got.post, want.post) << "post_thinking";
    EXPECT_EQ(got.whisper, want.whisper) << "whisper_thinking";
    EXPECT_EQ(got.xboard, want.xboard) << "xboard_mode";
    EXPECT_EQ(got.abort, want.abort) << "abandon_requested";
    EXPECT_EQ(got.stop, want.stop) << "stop_requested";
    EXPECT_EQ(got.engine_side, want.engine_side) << "engine_side";
    EXPECT_EQ(got.side, want.side) << "side_to_move";
    EXPECT_EQ(got.result, want.result) << "game_result";
    EXPECT_DOUBLE_EQ(got.engine_clock, want.engine_clock) << "engine_clock";
    EXPECT_DOUBLE_EQ(got.opponent_clock, want.opponent_clock) << "opponent_clock";
    EXPECT_DOUBLE_EQ(got.base, want.base) << "base_minutes";
    EXPECT_DOUBLE_EQ(got.increment, want.increment) << "increment";
    EXPECT_DOUBLE_EQ(got.bank, want.bank) << "time_bank";
    EXPECT_EQ(got.moves, want.moves) << "moves_per_control";
    EXPECT_TRUE(got.cells == want.cells) << "board";
}

// A game well under way, with every flag and clock away from its new-game value.
void set_game_in_progress(int side_of_engine) {
    new_game();
    position.board[make_square(4, 1)] = EMPTY;
    position.board[make_square(4, 3)] = W_PAWN;
    rebuild_piece_list(position);
    position.side_to_move = BLACK;
    engine_side = side_of_engine;
    force_mode = true;
    post_thinking = false;
    whisper_thinking = false;
    xboard_mode = false;
    protocol_version = 1;
    clear_search_requests();
    game_result = GameResult::DRAW;
    engine_clock = 111.0;
    opponent_clock = 222.0;
    moves_per_control = 7;
    base_minutes = 3.0;
    increment = 4.0;
    time_bank = 5.0;
    fixed_move_seconds = 0;
    search_depth_limit = 0;
}

// What a new game makes of the state; base_minutes and the protocol flags other than posting
// stay.
void new_game_state(State& s) {
    set_initial_position(book_loaded);
    s.cells = current_state().cells;
    s.side = WHITE;
    s.result = GameResult::NONE;
    s.post = true;
    s.engine_clock = s.opponent_clock = 300.0;
    s.moves = 0;
    s.increment = 0.0;
    s.bank = 0.0;
}

const char* const GREETING = "tellics otell Hello from Tarvik version 1.0.2!\n"
                             "tellics set 1 Tarvik version 1.0.2\n";

struct CommandCase {
    const char* line;
    int result;
    std::function<void(State&)> change; // applied to the state before, gives the state after
    const char* output = "";
    int engine_side_before = BLACK;
    bool force_before = true;
};

void unchanged(State&) {}

class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        set_game_in_progress(BLACK);
    }
};

TEST_F(Commands, LineLeavesState) {
    const std::vector<CommandCase> cases = {
        // Clock readings in hundredths of a second.
        {"time 6000", 1, [](State& s) { s.engine_clock = 60.0; }},
        {"otim 12345", 1, [](State& s) { s.opponent_clock = 123.45; }},
        {"time", 1, unchanged},
        {"time ", 1, unchanged},
        {"timeout", 1, unchanged},
        {"otim", 1, unchanged},
        {"time abc", 1, unchanged},
        {"time 1e999", 1, unchanged},
        // Time controls: both clocks follow the base time.
        {"level 40 5 0", 1,
         [](State& s) {
             s.moves = 40;
             s.base = 5;
             s.increment = 0;
             s.engine_clock = s.opponent_clock = 300;
         }},
        {"level 0 2 12", 1,
         [](State& s) {
             s.moves = 0;
             s.base = 2;
             s.increment = 12;
             s.engine_clock = s.opponent_clock = 120;
         }},
        {"level 0 2:30 5", 1,
         [](State& s) {
             s.moves = 0;
             s.base = 2.5;
             s.increment = 5;
             s.engine_clock = s.opponent_clock = 150;
         }},
        {"level 40 0:30 0", 1,
         [](State& s) {
             s.moves = 40;
             s.base = 0.5;
             s.increment = 0;
             s.engine_clock = s.opponent_clock = 30;
         }},
        {"level 40 5", 1,
         [](State& s) {
             s.moves = 40;
             s.base = 5;
             s.engine_clock = s.opponent_clock = 300;
         }},
        {"level 40", 1,
         [](State& s) {
             s.moves = 40;
             s.engine_clock = s.opponent_clock = 180;
         }},
        {"level", 1, [](State& s) { s.engine_clock = s.opponent_clock = 180; }},
        // Flags.
        {"post", 1, [](State& s) { s.post = true; }},
        {"post ", 0, unchanged},
        {"nopost", 1, [](State& s) { s.post = false; }},
        {"xboard", 1, [](State& s) { s.xboard = true; }},
        {"force", 1, [](State& s) { s.force = true; }, "", BLACK, false},
        {"random", 1, unchanged},
        {"hard", 1, unchanged},
        {"easy", 1, unchanged},
        {"?", 1, [](State& s) { s.stop = true; }},
        {"whisper", 1, [](State& s) { s.whisper = true; }},
        // "go" plays for the side to move (Black here).
        {"go", -1,
         [](State& s) {
             s.force = false;
             s.engine_side = BLACK;
         },
         "", WHITE},
        // The side to move; the engine's clock takes the opponent's when it keeps its colour.
        {"white", 1,
         [](State& s) {
             s.side = WHITE;
             s.engine_clock = s.opponent_clock;
             s.engine_side = WHITE;
         },
         "", WHITE},
        {"white", 1,
         [](State& s) {
             s.side = WHITE;
             s.engine_side = WHITE;
         },
         "", BLACK},
        {"black", 1,
         [](State& s) {
             s.side = BLACK;
             s.engine_clock = s.opponent_clock;
         },
         "", BLACK},
        {"black", 1, [](State& s) { s.engine_side = BLACK; }, "", WHITE},
        // New games.
        {"new", 1,
         [](State& s) {
             new_game_state(s);
             s.engine_side = WHITE;
             s.force = false;
         },
         GREETING},
        {"resign", 1,
         [](State& s) {
             new_game_state(s);
             s.engine_side = WHITE;
         }},
        {"result 1-0 {White mates}", 1,
         [](State& s) {
             new_game_state(s);
             s.engine_side = WHITE;
             s.force = false;
             s.abort = true;
         }},
        {"result 0-1", 1,
         [](State& s) {
             new_game_state(s);
             s.engine_side = WHITE;
             s.force = false;
             s.abort = true;
         }},
        {"result 1/2-1/2 {Draw by repetition}", 1,
         [](State& s) {
             new_game_state(s);
             s.engine_side = WHITE;
             s.force = false;
             s.abort = true;
         }},
        {"result * {Game aborted}", 0, unchanged},
        {"result", 0, unchanged},
        {"result 1-", 0, unchanged},
        // Not commands: bytes must match exactly.
        {"New", 0, unchanged},
        {" new", 0, unchanged},
        {"new ", 0, unchanged},
        {"Time 6000", 0, unchanged},
        {"", 0, unchanged},
        {"e2e4", 0, unchanged},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.line + "\", engine side " +
                     std::to_string(c.engine_side_before));
        set_game_in_progress(c.engine_side_before);
        force_mode = c.force_before;
        State want = current_state();
        // The expected state is worked out first: it may set up a board of its own.
        c.change(want);
        set_game_in_progress(c.engine_side_before);
        force_mode = c.force_before;

        testing::internal::CaptureStdout();
        int result = process_command(c.line);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(output, c.output);
        expect_same(current_state(), want);
    }
}

TEST_F(Commands, WhisperTwiceChangesNothing) {
    State before = current_state();
    EXPECT_EQ(process_command("whisper"), 1);
    EXPECT_EQ(process_command("whisper"), 1);
    expect_same(current_state(), before);
}

TEST_F(Commands, QuitExitsWithStatusZero) {
    EXPECT_EXIT(process_command("quit"), testing::ExitedWithCode(0), "");
}

// Commands that reach the engine while it searches, through the search's poll.
class CommandsDuringSearch : public Commands {
  protected:
    // Hands `text` to the poll as the interface would, then runs one pending command.
    void poll(const std::string& text) {
        input.write(text);
        run_pending_command();
    }
    tarvik_test::StdinPipe input;
};

struct DeferredCase {
    const char* name;
    std::string text; // the command line and any lines it reads itself
};

// A command that changes the position must not touch the board under the search: it ends the
// search, and runs once the search is over exactly as it would have run in the main loop.
TEST_F(CommandsDuringSearch, PositionCommandsEndTheSearchAndRunAfterIt) {
    const std::vector<DeferredCase> cases = {
        {"new", "new\n"},
        {"resign", "resign\n"},
        {"result", "result 0-1 {Black mates}\n"},
        {"white", "white\n"},
        {"black", "black\n"},
        {"setboard", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1\n"},
        {"edit", "edit\n#\nKe1\nc\nKe8\n.\n"},
    };
    for (const DeferredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same lines in the main loop: the reference.
        set_game_in_progress(BLACK);
        testing::internal::CaptureStdout();
        input.write(c.text);
        char line[LINE_SIZE];
        ASSERT_EQ(command_reader.read_line(BLOCKING, line), 1);
        process_command(line);
        const std::string direct_output = testing::internal::GetCapturedStdout();
        State direct = current_state();
        direct.abort = true;

        set_game_in_progress(BLACK);
        State before = current_state();
        testing::internal::CaptureStdout();
        poll(c.text);
        State during = current_state();
        // The search stops taking commands once it has been ended.
        run_pending_command();
        State after_second_poll = current_state();
        run_deferred_command();
        const std::string deferred_output = testing::internal::GetCapturedStdout();

        before.abort = true;
        expect_same(during, before);
        expect_same(after_second_poll, before);
        expect_same(current_state(), direct);
        EXPECT_EQ(deferred_output, direct_output);
    }
}

TEST_F(CommandsDuringSearch, OtherLinesTakeEffectAtOnce) {
    const std::vector<CommandCase> cases = {
        {"?", 1, [](State& s) { s.stop = true; }},
        {"force", 1, [](State& s) { s.force = true; }},
        {"time 6000", 1, [](State& s) { s.engine_clock = 60.0; }},
        {"post", 1, [](State& s) { s.post = true; }},
        {"whisper", 1, [](State& s) { s.whisper = true; }},
        {"e2e4", 0, unchanged},
        {"result *", 0, unchanged},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.line);
        set_game_in_progress(0);
        force_mode = false;
        State want = current_state();
        c.change(want);
        poll(std::string(c.line) + "\n");
        expect_same(current_state(), want);
        // Nothing was held back for after the search.
        run_deferred_command();
        expect_same(current_state(), want);
    }
}

TEST_F(CommandsDuringSearch, QuitEndsTheProgramAtOnce) {
    EXPECT_EXIT(poll("quit\n"), testing::ExitedWithCode(0), "");
}

} // namespace
