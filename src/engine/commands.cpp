// The command interpreter: the protocol's commands, tested in a fixed order, byte by byte.
#include "engine/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "board/setup.h"
#include "engine/clock.h"
#include "engine/developer.h"
#include "engine/edit.h"
#include "engine/game.h"
#include "io/line_reader.h"
#include "io/send.h"
#include "search/alpha_beta.h"

namespace tarvik {

bool xboard_mode;
bool force_mode;
int engine_side;
bool post_thinking = true;
bool whisper_thinking;
bool abort_search;

namespace {

bool inside_search;          // the line being run was read by the search's poll
char deferred[LINE_SIZE];    // a position-changing command that ended the search

bool starts_with(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// The argument text of a prefix command: from one character after its word, or "" when the
// line ends before that position.
const char* arguments(const char* line, std::size_t word_length) {
    return std::strlen(line) > word_length ? line + word_length + 1 : "";
}

// A command that would change the position cannot run under a search that has moves made on
// the board: it ends the search and runs once the root position is back.
bool defer_during_search(const char* line) {
    if (!inside_search)
        return false;
    std::strcpy(deferred, line);
    abort_search = true;
    return true;
}

void read_clock(const char* text, double& clock) {
    double hundredths;
    if (std::sscanf(text, "%lf", &hundredths) == 1)
        clock = hundredths * 0.01;
}

bool is_game_result(const char* text) {
    return starts_with(text, "1-0") || starts_with(text, "0-1") || starts_with(text, "1/2-1/2");
}

void start_new_game() {
    new_game();
    greet();
    engine_side = 0;
    force_mode = false;
}

void set_side(int side) {
    side_to_move = side == 0 ? WHITE : BLACK;
    if (engine_side == side)
        engine_clock = opponent_clock;
    engine_side = side;
}

void set_board(const char* fen) {
    if (set_position_from_fen(fen)) {
        position_refused = false;
        return;
    }
    position_refused = true;
    send("tellusererror Illegal position\n");
}

int developer_command(const char* line) {
    int depth = 0;
    if (starts_with(line, "perft ") && std::sscanf(line + 6, "%d", &depth) == 1) {
        run_perft(depth, false);
        return 1;
    }
    if (starts_with(line, "divide ") && std::sscanf(line + 7, "%d", &depth) == 1) {
        run_perft(depth, true);
        return 1;
    }
    if (std::strcmp(line, "eval") == 0) {
        print_evaluation();
        return 1;
    }
    return 0;
}

} // namespace

int process_command(const char* line) {
    if (std::strcmp(line, "xboard") == 0) {
        xboard_mode = true;
        return 1;
    }
    if (std::strcmp(line, "random") == 0 || std::strcmp(line, "hard") == 0 ||
        std::strcmp(line, "easy") == 0)
        return 1;
    if (std::strcmp(line, "edit") == 0) {
        if (!defer_during_search(line))
            edit_position();
        return 1;
    }
    if (std::strcmp(line, "?") == 0) {
        time_up = true;
        return 1;
    }
    if (std::strcmp(line, "new") == 0) {
        if (!defer_during_search(line))
            start_new_game();
        return 1;
    }
    if (std::strcmp(line, "white") == 0 || std::strcmp(line, "black") == 0) {
        if (!defer_during_search(line))
            set_side(line[0] == 'w' ? 0 : 1);
        return 1;
    }
    if (std::strcmp(line, "force") == 0) {
        force_mode = true;
        return 1;
    }
    if (std::strcmp(line, "go") == 0) {
        engine_side = side_to_move == WHITE ? 0 : 1;
        force_mode = false;
        return -1;
    }
    if (starts_with(line, "time")) {
        read_clock(arguments(line, 4), engine_clock);
        return 1;
    }
    if (starts_with(line, "otim")) {
        read_clock(arguments(line, 4), opponent_clock);
        return 1;
    }
    if (starts_with(line, "level")) {
        set_level(arguments(line, 5));
        return 1;
    }
    if (std::strcmp(line, "nopost") == 0) {
        post_thinking = false;
        return 1;
    }
    if (std::strcmp(line, "post") == 0) {
        post_thinking = true;
        return 1;
    }
    if (std::strcmp(line, "quit") == 0)
        std::exit(0);
    if (std::strcmp(line, "resign") == 0) {
        if (!defer_during_search(line)) {
            new_game();
            engine_side = 0;
        }
        return 1;
    }
    if (starts_with(line, "result")) {
        if (!is_game_result(arguments(line, 6)))
            return 0;
        if (!defer_during_search(line)) {
            new_game();
            engine_side = 0;
            force_mode = false;
            abort_search = true;
        }
        return 1;
    }
    if (starts_with(line, "whisper")) {
        whisper_thinking = !whisper_thinking;
        return 1;
    }
    if (starts_with(line, "setboard ")) {
        if (!defer_during_search(line))
            set_board(line + 9);
        return 1;
    }
    if (starts_with(line, "sd ")) {
        search_depth_limit = std::atoi(line + 3);
        return 1;
    }
    if (starts_with(line, "st ")) {
        fixed_move_seconds = std::atof(line + 3);
        return 1;
    }
    return developer_command(line);
}

void run_pending_command() {
    // An abandoned search runs no further command: the main loop reads it once the search is over.
    if (abort_search)
        return;
    char line[LINE_SIZE];
    if (command_reader.read_line(POLLING, line) <= 0)
        return;
    inside_search = true;
    process_command(line);
    inside_search = false;
}

void run_deferred_command() {
    if (deferred[0] == 0)
        return;
    char line[LINE_SIZE];
    std::strcpy(line, deferred);
    deferred[0] = 0;
    process_command(line);
}

} // namespace tarvik
