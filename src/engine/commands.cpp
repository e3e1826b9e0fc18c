// The command interpreter: the protocol's commands, tested in a fixed order, byte by byte.
// The protocol-1 commands come first (protocol 1 defines no error replies, so a protocol-1
// session answers their bad arguments with silence); the protocol-2 commands follow, then the
// developer commands.
#include "engine/commands.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/analysis.h"
#include "engine/clock.h"
#include "engine/developer.h"
#include "engine/edit.h"
#include "engine/game.h"
#include "engine/history.h"
#include "engine/text.h"
#include "engine/uci.h"
#include "io/line_reader.h"
#include "io/send.h"
#include "search/search_api.h"
#include "version.h"

namespace tarvik {

bool xboard_mode;
bool force_mode;
int engine_side = WHITE;
bool post_thinking = true;
bool whisper_thinking;
int protocol_version = 1;
bool position_changed;

namespace {

constexpr int MAX_PENDING_PINGS = 64;

bool inside_search;               // the line being run was read by the search's poll
char deferred[LONG_LINE_SIZE];    // a position-changing command that ended the search
char polled_line[LONG_LINE_SIZE]; // the line read by the search's poll
char pending_pings[MAX_PENDING_PINGS][LINE_SIZE]; // texts of the pings read during the search
int pending_ping_count;

bool starts_with(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool is(const char* line, const char* command) {
    return std::strcmp(line, command) == 0;
}

// A command word alone or followed by a blank and its arguments.
bool is_word(const char* line, const char* word) {
    const std::size_t length = std::strlen(word);
    return std::strncmp(line, word, length) == 0 && (line[length] == 0 || line[length] == ' ');
}

// The argument text of a prefix command: from one character after its word, or "" when the
// line ends before that position.
const char* arguments(const char* line, std::size_t word_length) {
    return std::strlen(line) > word_length ? line + word_length + 1 : "";
}

// Only protocol 2 defines the "Error" reply; a protocol-1 GUI would show it as engine output.
bool answers_errors() {
    return protocol_version >= 2;
}

void reject(const char* kind, const char* line) {
    send("Error (%s): %s\n", kind, line);
}

// Any finite number a double holds.
bool read_any_number(const char* text, double& value) {
    return read_number(text, -DBL_MAX, DBL_MAX, value);
}

// A command that would change the position cannot run under a search that has moves made on
// the board: it ends the search and runs once the root position is back. Outside a search it
// runs at once and tells an analysis to start again.
bool defer_during_search(const char* line) {
    if (!inside_search) {
        position_changed = true;
        return false;
    }
    std::strcpy(deferred, line);
    request_abandon();
    return true;
}

void read_clock(const char* line, const char* text, double& clock) {
    double hundredths;
    if (answers_errors() && !read_any_number(text, hundredths)) {
        reject("bad arguments", line);
        return;
    }
    // A clock beyond any number (protocol 1's "time 1e999") would let a search never end.
    if (std::sscanf(text, "%lf", &hundredths) == 1 && std::isfinite(hundredths))
        clock = hundredths * 0.01;
}

// "MOVES BASE INC" with BASE in minutes or minutes:seconds and nothing after INC.
bool level_is_well_formed(const char* text) {
    long moves = 0, minutes = 0, seconds = 0;
    double inc = 0;
    int used = 0;
    if (std::sscanf(text, "%ld %ld%n", &moves, &minutes, &used) != 2 || moves < 0 || minutes < 0)
        return false;
    const char* rest = text + used;
    if (*rest == ':') {
        int more = 0;
        if (std::sscanf(rest, ":%2ld%n", &seconds, &more) != 1 || more != 3 || seconds < 0 ||
            seconds > 59)
            return false;
        rest += more;
    }
    int end = 0;
    if (std::sscanf(rest, " %lf%n", &inc, &end) != 1 || inc < 0)
        return false;
    return rest[end] == 0;
}

void set_level_command(const char* line) {
    const char* text = arguments(line, 5);
    if (answers_errors() && !level_is_well_formed(text)) {
        reject("bad arguments", line);
        return;
    }
    set_level(text);
    // A level and "st" are never used together: the later one decides the allotment.
    fixed_move_seconds = 0;
}

bool is_game_result(const char* text) {
    return starts_with(text, "1-0") || starts_with(text, "0-1") || starts_with(text, "1/2-1/2");
}

void start_new_game() {
    new_game();
    greet();
    engine_side = WHITE;
    force_mode = false;
}

void set_side(int side) {
    side_to_move = side;
    if (engine_side == side)
        engine_clock = opponent_clock;
    engine_side = side;
    // The record cannot replay across a change of the side to move: the game starts again here.
    begin_game_history();
}

void set_board(const char* fen) {
    if (set_position_from_fen(fen)) {
        position_refused = false;
        game_result = GameResult::NONE;
        begin_game_history();
        return;
    }
    // A protocol-1 session stops playing until a good position arrives; protocol 2 keeps the
    // game it had, since nothing was changed.
    if (!answers_errors())
        position_refused = true;
    send("tellusererror Illegal position\n");
}

void set_board_command(const char* line) {
    const char* fen = line + 9;
    // Protocol 2 refuses an unplayable position and changes nothing, so a running search goes
    // on; protocol 1 stops playing, which the search must end for.
    if (inside_search && answers_errors() && !fen_is_playable(fen)) {
        send("tellusererror Illegal position\n");
        return;
    }
    if (!defer_during_search(line))
        set_board(fen);
}

void run_edit_mode() {
    edit_position();
    begin_game_history();
}

void send_features() {
    send("feature done=0\n");
    send("feature ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 reuse=1 san=0 colors=0 "
         "nps=0 analyze=1 myname=\"%s\" variants=\"normal\"\n",
         ENGINE_NAME);
    send("feature done=1\n");
}

void protover(const char* line) {
    long version = 0;
    if (!read_integer(arguments(line, 8), 1, INT_MAX, version)) {
        reject("bad arguments", line);
        return;
    }
    if (version < 2)
        return;
    protocol_version = static_cast<int>(version);
    send_features();
}

void ping(const char* line) {
    // Any integer, however long: the answer echoes its text.
    const char* number = arguments(line, 4);
    long ignored = 0;
    if (!read_integer(number, LONG_MIN, LONG_MAX, ignored)) {
        reject("bad arguments", line);
        return;
    }
    // During the engine's own search the answer waits for the move; analysis never moves.
    if (inside_search && !analysis_mode) {
        std::strcpy(pending_pings[pending_ping_count++], number);
        return;
    }
    send("pong %s\n", number);
}

void take_back(const char* line, int plies) {
    // Nothing to take back: refused, and since nothing changes, a running search goes on.
    if (plies > recorded_plies()) {
        if (answers_errors())
            reject("command not legal now", line);
        return;
    }
    if (!defer_during_search(line))
        take_back_plies(plies);
}

// Commands a GUI may send that change nothing here: accepted without an answer.
bool is_ignored(const char* line) {
    static constexpr const char* WORDS[] = {"accepted", "rejected", "computer", "name", "rating",
                                            "ics",      "draw",     "hint",     "bk",   "nps",
                                            "memory",   "cores",    "option"};
    for (const char* word : WORDS)
        if (is_word(line, word))
            return true;
    return is(line, "variant normal");
}

int protocol2_command(const char* line) {
    if (is_word(line, "protover")) {
        protover(line);
        return 1;
    }
    if (is_word(line, "ping")) {
        ping(line);
        return 1;
    }
    if (is(line, "undo")) {
        take_back(line, 1);
        return 1;
    }
    if (is(line, "remove")) {
        take_back(line, 2);
        return 1;
    }
    if (is(line, "analyze")) {
        if (!defer_during_search(line))
            analysis_mode = true;
        return 1;
    }
    if (is(line, "exit")) {
        if (analysis_mode && !defer_during_search(line))
            analysis_mode = false;
        return 1;
    }
    if (is(line, ".")) {
        if (analysis_mode)
            send_analysis_status();
        return 1;
    }
    if (is_ignored(line))
        return 1;
    if (is_word(line, "variant")) {
        reject("unsupported variant", line);
        return 1;
    }
    return 0;
}

// A number out of its range changes nothing, in either protocol; protocol 1 reads what it can of
// a malformed one and answers nothing.
void set_depth_limit(const char* line) {
    long depth = 0;
    if (read_integer(line + 3, 0, INT_MAX, depth)) {
        search_depth_limit = static_cast<int>(depth);
        return;
    }
    if (answers_errors()) {
        reject("bad arguments", line);
        return;
    }
    errno = 0;
    const long lenient = std::strtol(line + 3, nullptr, 10);
    if (errno != ERANGE && lenient >= INT_MIN && lenient <= INT_MAX)
        search_depth_limit = static_cast<int>(lenient);
}

void set_move_seconds(const char* line) {
    double seconds = 0;
    if (read_number(line + 3, 0, DBL_MAX, seconds)) {
        fixed_move_seconds = seconds;
        return;
    }
    if (answers_errors()) {
        reject("bad arguments", line);
        return;
    }
    const double lenient = std::atof(line + 3);
    if (std::isfinite(lenient))
        fixed_move_seconds = lenient;
}

// A long count from the interface ends with the program on "quit" or at the end of input.
void end_count_on_quit() {
    if (!command_reader.reading_file() &&
        (command_reader.line_waiting("quit") || command_reader.input_ended()))
        std::exit(0);
}

int developer_command(const char* line) {
    // They walk the board, which a running search has moves made on.
    if (inside_search && (starts_with(line, "perft ") || starts_with(line, "divide ") ||
                          std::strcmp(line, "eval") == 0)) {
        reject("search in progress", line);
        return 1;
    }
    const bool divide = starts_with(line, "divide ");
    if (starts_with(line, "perft ") || divide) {
        long depth = 0;
        if (read_integer(line + (divide ? 7 : 6), INT_MIN, INT_MAX, depth)) {
            perft_poll = end_count_on_quit;
            run_perft(static_cast<int>(depth), divide);
            perft_poll = nullptr;
        } else
            reject("bad arguments", line);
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
            run_edit_mode();
        return 1;
    }
    if (std::strcmp(line, "?") == 0) {
        request_stop();
        return 1;
    }
    if (std::strcmp(line, "new") == 0) {
        if (!defer_during_search(line))
            start_new_game();
        return 1;
    }
    if (std::strcmp(line, "white") == 0 || std::strcmp(line, "black") == 0) {
        if (!defer_during_search(line))
            set_side(line[0] == 'w' ? WHITE : BLACK);
        return 1;
    }
    if (std::strcmp(line, "force") == 0) {
        force_mode = true;
        return 1;
    }
    if (std::strcmp(line, "go") == 0) {
        engine_side = side_to_move;
        force_mode = false;
        return -1;
    }
    if (starts_with(line, "time")) {
        read_clock(line, arguments(line, 4), engine_clock);
        return 1;
    }
    if (starts_with(line, "otim")) {
        read_clock(line, arguments(line, 4), opponent_clock);
        return 1;
    }
    if (starts_with(line, "level")) {
        set_level_command(line);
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
            engine_side = WHITE;
        }
        return 1;
    }
    if (starts_with(line, "result")) {
        if (!is_game_result(arguments(line, 6)))
            return 0;
        if (!defer_during_search(line)) {
            new_game();
            engine_side = WHITE;
            force_mode = false;
            request_abandon();
        }
        return 1;
    }
    if (starts_with(line, "whisper")) {
        whisper_thinking = !whisper_thinking;
        return 1;
    }
    if (starts_with(line, "setboard ")) {
        set_board_command(line);
        return 1;
    }
    if (std::strcmp(line, "setboard") == 0 && answers_errors()) {
        send("tellusererror Illegal position\n");
        return 1;
    }
    if (starts_with(line, "sd ")) {
        set_depth_limit(line);
        return 1;
    }
    if (starts_with(line, "st ")) {
        set_move_seconds(line);
        return 1;
    }
    if (int result = protocol2_command(line); result != 0)
        return result;
    return developer_command(line);
}

void poll_input() {
    if (command_reader.input_available())
        run_pending_command();
}

void run_pending_command() {
    // An abandoned search runs no further command: the main loop reads it once the search is over.
    if (abandon_requested() || deferred[0] != 0 || pending_ping_count == MAX_PENDING_PINGS)
        return;
    char* line = polled_line;
    if (command_reader.read_line(POLLING, line) <= 0) {
        // Without input nothing could end an analysis or an endless UCI search any more; a
        // search with a limit runs to it and gives its move.
        if (command_reader.input_ended() && (analysis_mode || endless_search))
            request_stop();
        return;
    }
    if (uci_mode) {
        run_uci_line_during_search(line);
        return;
    }
    inside_search = true;
    // A move during analysis changes the position it works on. During the engine's own search
    // it is dropped: it is the engine's turn, and a GUI sends the opponent's move only after the
    // engine has moved.
    if (process_command(line) == 0 && analysis_mode && line[0] != 0)
        defer_during_search(line);
    inside_search = false;
}

void defer_line(const char* line) {
    std::strcpy(deferred, line);
}

bool command_deferred() {
    return deferred[0] != 0;
}

bool take_deferred_command(char* line) {
    if (deferred[0] == 0)
        return false;
    std::strcpy(line, deferred);
    deferred[0] = 0;
    return true;
}

void run_deferred_command() {
    answer_pending_pings();
    char line[LINE_SIZE];
    if (take_deferred_command(line))
        run_input_line(line);
}

void answer_pending_pings() {
    for (int i = 0; i < pending_ping_count; ++i)
        send("pong %s\n", pending_pings[i]);
    pending_ping_count = 0;
}

} // namespace tarvik
