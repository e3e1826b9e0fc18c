// The xboard command interpreter: one table of the protocol's commands, in the order the lines
// are tested, and the flags they set. The protocol-1 commands come first (protocol 1 defines no
// error replies, so a protocol-1 session answers their bad arguments with silence); the
// protocol-2 commands follow, then the developer commands.
#include "engine/commands.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/analysis.h"
#include "engine/book_option.h"
#include "engine/clock.h"
#include "engine/command_table.h"
#include "engine/developer.h"
#include "engine/edit.h"
#include "engine/game.h"
#include "engine/history.h"
#include "engine/modern_play.h"
#include "engine/network_option.h"
#include "engine/parse_move.h"
#include "engine/search_choice.h"
#include "engine/strength.h"
#include "engine/tablebase_option.h"
#include "engine/text.h"
#include "engine/uci.h"
#include "io/line_reader.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/search_api.h"
#include "search/search_pool.h"
#include "search/tablebase.h"
#include "search/transposition.h"
#include "version.h"

namespace tarvik {

bool xboard_mode;
bool force_mode;
int engine_side = WHITE;
bool post_thinking = true;
bool whisper_thinking;
int protocol_version = 1;
bool position_changed;
bool ponder_enabled;
Move pondered_reply = NO_MOVE;
bool ponder_hit;

namespace {

constexpr int MAX_PENDING_PINGS = 64;

bool inside_search;               // the line being run was read by the search's poll
char deferred[LONG_LINE_SIZE];    // a position-changing command that ended the search
char polled_line[LONG_LINE_SIZE]; // the line read by the search's poll
char pending_pings[MAX_PENDING_PINGS][LINE_SIZE]; // texts of the pings read during the search
int pending_ping_count;
char refused_table_path[LINE_SIZE]; // the last "egtpath syzygy" path refused, "" for none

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

// --- The rules for a running search ---

// A command that would change the position cannot run under a search that has moves made on
// the board: it ends the search and runs once the root position is back.
void end_search_for(const char* line) {
    std::strcpy(deferred, line);
    request_abandon();
}

// The developer commands walk the board, which a running search has moves made on.
void refuse_during_search(const char* line) {
    reject("search in progress", line);
}

// Outside a search, a command that changes the position tells an analysis to start again.
void note_position_change() {
    position_changed = true;
}

// --- Handlers ---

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

bool is_game_result(const char* text) {
    return std::strncmp(text, "1-0", 3) == 0 || std::strncmp(text, "0-1", 3) == 0 ||
           std::strncmp(text, "1/2-1/2", 7) == 0;
}

void set_side(int side) {
    position.side_to_move = side;
    if (engine_side == side)
        engine_clock = opponent_clock;
    engine_side = side;
    // The record cannot replay across a change of the side to move: the game starts again here.
    begin_game_history();
}

void send_features() {
    send("feature done=0\n");
    send("feature ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 reuse=1 san=0 colors=0 "
         "nps=0 analyze=1 myname=\"%s\" variants=\"normal,fischerandom\"\n",
         ENGINE_NAME);
    // The combo marks the chosen search with a star.
    const bool modern = is_modern(chosen_search());
    send("feature option=\"Search -combo %s /// %s\" memory=1 smp=1\n",
         modern ? "classic" : "*classic", modern ? "*modern" : "modern");
    send("feature option=\"UCI_LimitStrength -check %d\" option=\"UCI_Elo -spin %d %d %d\"\n",
         strength_is_limited() ? 1 : 0, strength_elo(), STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
    send("feature option=\"MultiPV -spin %d 1 %d\" option=\"BookFile -file \" exclude=1\n",
         multipv(), MAX_MULTIPV);
    // The tables, only from a build that reads them; the path comes with "egtpath syzygy".
    if (tablebases_supported())
        send("feature egt=\"syzygy\" option=\"SyzygyProbeDepth -spin %d 1 %d\" "
             "option=\"Syzygy50MoveRule -check %d\"\n",
             syzygy_rules().probe_depth, MAX_TABLE_PROBE_DEPTH,
             syzygy_rules().fifty_move_rule ? 1 : 0);
    const bool network = network_evaluation_chosen();
    send("feature option=\"EvalFile -file \" option=\"Evaluation -combo %s%s /// %s%s\"\n",
         network ? "" : "*", TAPERED_EVALUATION, network ? "*" : "", NETWORK_EVALUATION);
    send("feature done=1\n");
}

int xboard_command(const char*, const char*) {
    xboard_mode = true;
    return 1;
}

// Accepted without an answer: the GUI may send them, and they change nothing here.
int ignored_command(const char*, const char*) {
    return 1;
}

int edit_command(const char*, const char*) {
    edit_position();
    begin_game_history();
    return 1;
}

int hard_command(const char*, const char*) {
    ponder_enabled = true;
    return 1;
}

int easy_command(const char*, const char*) {
    ponder_enabled = false;
    return 1;
}

int move_now_command(const char*, const char*) {
    request_stop();
    return 1;
}

int new_command(const char*, const char*) {
    set_chess960(false);
    new_game();
    greet();
    engine_side = WHITE;
    force_mode = false;
    return 1;
}

int white_command(const char*, const char*) {
    set_side(WHITE);
    return 1;
}

int black_command(const char*, const char*) {
    set_side(BLACK);
    return 1;
}

int force_command(const char*, const char*) {
    force_mode = true;
    return 1;
}

int go_command(const char*, const char*) {
    engine_side = position.side_to_move;
    force_mode = false;
    return -1;
}

int time_command(const char* line, const char* arguments) {
    read_clock(line, arguments, engine_clock);
    return 1;
}

int otim_command(const char* line, const char* arguments) {
    read_clock(line, arguments, opponent_clock);
    return 1;
}

int level_command(const char* line, const char* arguments) {
    if (answers_errors() && !level_is_well_formed(arguments)) {
        reject("bad arguments", line);
        return 1;
    }
    set_level(arguments);
    // A level and "st" are never used together: the later one decides the allotment.
    fixed_move_seconds = 0;
    return 1;
}

int nopost_command(const char*, const char*) {
    post_thinking = false;
    return 1;
}

int post_command(const char*, const char*) {
    post_thinking = true;
    return 1;
}

[[noreturn]] int quit_command(const char*, const char*) {
    std::exit(0);
}

int resign_command(const char*, const char*) {
    new_game();
    engine_side = WHITE;
    return 1;
}

int result_command(const char*, const char*) {
    new_game();
    engine_side = WHITE;
    force_mode = false;
    request_abandon();
    return 1;
}

int whisper_command(const char*, const char*) {
    whisper_thinking = !whisper_thinking;
    return 1;
}

// Protocol 2 refuses an unplayable position and changes nothing, so a running search goes on;
// protocol 1 stops playing, which the search must end for.
bool setboard_refused(const char* fen) {
    return inside_search && answers_errors() && !fen_is_playable(fen);
}

int setboard_command(const char*, const char* fen) {
    if (setboard_refused(fen)) {
        send("tellusererror Illegal position\n");
        return 1;
    }
    if (set_position_from_fen(fen)) {
        position_refused = false;
        game_result = GameResult::NONE;
        begin_game_history();
        return 1;
    }
    // A protocol-1 session stops playing until a good position arrives; protocol 2 keeps the
    // game it had, since nothing was changed.
    if (!answers_errors())
        position_refused = true;
    send("tellusererror Illegal position\n");
    return 1;
}

// "setboard" without a FEN is a command of protocol 2 only.
bool protocol_2(const char*) {
    return answers_errors();
}

int empty_setboard_command(const char*, const char*) {
    send("tellusererror Illegal position\n");
    return 1;
}

// A number out of its range changes nothing, in either protocol; protocol 1 reads what it can of
// a malformed one and answers nothing.
int sd_command(const char* line, const char* arguments) {
    long depth = 0;
    if (read_integer(arguments, 0, INT_MAX, depth)) {
        search_depth_limit = static_cast<int>(depth);
        return 1;
    }
    if (answers_errors()) {
        reject("bad arguments", line);
        return 1;
    }
    errno = 0;
    const long lenient = std::strtol(arguments, nullptr, 10);
    if (errno != ERANGE && lenient >= INT_MIN && lenient <= INT_MAX)
        search_depth_limit = static_cast<int>(lenient);
    return 1;
}

int st_command(const char* line, const char* arguments) {
    double seconds = 0;
    if (read_number(arguments, 0, DBL_MAX, seconds)) {
        fixed_move_seconds = seconds;
        return 1;
    }
    if (answers_errors()) {
        reject("bad arguments", line);
        return 1;
    }
    const double lenient = std::atof(arguments);
    if (std::isfinite(lenient))
        fixed_move_seconds = lenient;
    return 1;
}

// A table size taken up now, so that the next search starts at once (during a search, by the
// next one); one that cannot be had leaves the table as it was.
void ready_tables(const char* line) {
    if (!inside_search && !chosen_search().ready_tables() && answers_errors())
        reject("out of memory", line);
}

// "option NAME=VALUE" for Search (classic or modern), UCI_LimitStrength (0 or 1) and UCI_Elo;
// the GUI's other options are accepted without an answer.
int option_command(const char* line, const char* arguments) {
    const auto value_of = [&](const char* name) -> const char* {
        const std::size_t length = std::strlen(name);
        return std::strncmp(arguments, name, length) == 0 && arguments[length] == '='
                   ? arguments + length + 1
                   : nullptr;
    };
    bool accepted = true;
    long number = 0;
    if (const char* search = value_of("Search")) {
        accepted = select_search(search);
        if (accepted)
            ready_tables(line);
        // A Chess960 game goes back to normal chess with the classic search.
        if (accepted && chess960 && !set_chess960(true))
            reject("modern search only", "variant fischerandom");
    } else if (const char* on = value_of("UCI_LimitStrength")) {
        accepted = std::strcmp(on, "0") == 0 || std::strcmp(on, "1") == 0;
        if (accepted)
            set_limit_strength(on[0] == '1');
    } else if (const char* elo = value_of("UCI_Elo")) {
        accepted = read_integer(elo, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO, number) &&
                   set_strength_elo(number);
    } else if (const char* path = value_of("BookFile")) {
        const char* problem = "";
        if (!set_book_file(path, problem) && answers_errors())
            send("Error (bad book file): %s: %s; the built-in book is used\n", path, problem);
    } else if (const char* depth =
                   tablebases_supported() ? value_of("SyzygyProbeDepth") : nullptr) {
        accepted =
            read_integer(depth, 1, MAX_TABLE_PROBE_DEPTH, number) && set_syzygy_probe_depth(number);
    } else if (const char* rule = tablebases_supported() ? value_of("Syzygy50MoveRule") : nullptr) {
        accepted = std::strcmp(rule, "0") == 0 || std::strcmp(rule, "1") == 0;
        if (accepted)
            set_syzygy_fifty_move_rule(rule[0] == '1');
    } else if (const char* file = value_of("EvalFile")) {
        // The network is read-only while a search runs.
        const char* problem = "";
        if (inside_search)
            reject("search in progress", line);
        else if (!set_eval_file(file, problem) && answers_errors())
            send("tellusererror Error (bad network file): %s: %s; %s\n", file, problem,
                 network_kept());
    } else if (const char* evaluation = value_of("Evaluation")) {
        if (inside_search)
            reject("search in progress", line);
        else
            accepted = select_evaluation(evaluation);
    } else if (const char* lines = value_of("MultiPV")) {
        accepted = read_integer(lines, 1, MAX_MULTIPV, number) && set_multipv(number);
        // An analysis starts again to show the lines asked for.
        if (accepted && analysis_mode && inside_search)
            end_search_for(line);
        else if (accepted && analysis_mode)
            position_changed = true;
    }
    if (!accepted && answers_errors())
        reject("bad arguments", line);
    return 1;
}

// "egtpath syzygy PATH": the Syzygy tables, from a build that reads them (it announces them with
// the egt feature); a path that cannot be used leaves none loaded. No other kind of table is read.
// Not during a search, whose threads may be reading the tables.
int egtpath_command(const char* line, const char* arguments) {
    constexpr char KIND[] = "syzygy ";
    if (inside_search) {
        reject("search in progress", line);
        return 1;
    }
    if (!tablebases_supported() || std::strncmp(arguments, KIND, sizeof KIND - 1) != 0) {
        if (answers_errors())
            reject("bad arguments", line);
        return 1;
    }
    const char* path = arguments + sizeof KIND - 1;
    const char* problem = "";
    const bool loaded = set_syzygy_path(path, problem);
    // xboard sends its path before every game (Debian's sends /EGT/Syzygy unless told otherwise):
    // a path already refused is refused again without another message box.
    if (!loaded && std::strcmp(path, refused_table_path) != 0)
        send("tellusererror Bad Syzygy path: %s; the engine plays without tables\n", problem);
    std::snprintf(refused_table_path, sizeof refused_table_path, "%s", loaded ? "" : path);
    return 1;
}

// "cores N": the modern search's threads. Not during a search, which runs on the threads it
// started with.
int cores_command(const char* line, const char* arguments) {
    long threads = 0;
    if (inside_search)
        reject("search in progress", line);
    else if (read_integer(arguments, 1, MAX_SEARCH_THREADS, threads) && set_thread_count(threads))
        ready_tables(line);
    else if (answers_errors())
        reject("bad arguments", line);
    return 1;
}

// "memory N": megabytes for the modern search's table.
int memory_command(const char* line, const char* arguments) {
    long megabytes = 0;
    if (read_integer(arguments, 1, MAX_HASH_MB, megabytes) && set_hash_megabytes(megabytes))
        ready_tables(line);
    else if (answers_errors())
        reject("bad arguments", line);
    return 1;
}

int protover_command(const char* line, const char* arguments) {
    long version = 0;
    if (!read_integer(arguments, 1, INT_MAX, version)) {
        reject("bad arguments", line);
        return 1;
    }
    if (version < 2)
        return 1;
    protocol_version = static_cast<int>(version);
    send_features();
    return 1;
}

// Any integer, however long: the answer echoes its text.
int ping_command(const char* line, const char* number) {
    long ignored = 0;
    if (!read_integer(number, LONG_MIN, LONG_MAX, ignored)) {
        reject("bad arguments", line);
        return 1;
    }
    // During the engine's own search the answer waits for the move; analysis and pondering
    // never move.
    if (inside_search && !analysis_mode && pondered_reply.from == 0) {
        std::strcpy(pending_pings[pending_ping_count++], number);
        return 1;
    }
    send("pong %s\n", number);
    return 1;
}

// Nothing to take back: refused, and since nothing changes, a running search goes on.
bool undo_refused(const char*) {
    return 1 > recorded_plies();
}
bool remove_refused(const char*) {
    return 2 > recorded_plies();
}

int take_back(const char* line, int plies) {
    if (plies > recorded_plies()) {
        if (answers_errors())
            reject("command not legal now", line);
        return 1;
    }
    take_back_plies(plies);
    return 1;
}

int undo_command(const char* line, const char*) {
    return take_back(line, 1);
}

int remove_command(const char* line, const char*) {
    return take_back(line, 2);
}

// "exclude M", "include M", "exclude all", "include all": the root moves analysis searches.
int root_choice_command(const char* line, const char* argument, bool include) {
    const bool modern = is_modern(chosen_search());
    bool accepted = modern;
    if (modern && std::strcmp(argument, "all") == 0)
        include ? include_all_root_moves() : exclude_all_root_moves();
    else if (modern)
        accepted = include ? include_root_move(argument) : exclude_root_move(argument);
    if (!accepted && answers_errors())
        reject(modern ? "bad arguments" : "modern search only", line);
    return 1;
}

int exclude_command(const char* line, const char* argument) {
    return root_choice_command(line, argument, false);
}

int include_command(const char* line, const char* argument) {
    return root_choice_command(line, argument, true);
}

int analyze_command(const char*, const char*) {
    analysis_mode = true;
    return 1;
}

// Outside analysis "exit" does nothing, so it never ends the engine's own search.
bool exit_does_nothing(const char*) {
    return !analysis_mode;
}

int exit_command(const char*, const char*) {
    analysis_mode = false;
    return 1;
}

int status_command(const char*, const char*) {
    if (analysis_mode)
        send_analysis_status();
    return 1;
}

// "variant normal" and "variant fischerandom" (Chess960, which the modern search alone plays);
// any other variant is refused.
int variant_command(const char* line, const char* arguments) {
    if (std::strcmp(arguments, "normal") == 0)
        set_chess960(false);
    else if (std::strcmp(arguments, "fischerandom") != 0)
        reject("unsupported variant", line);
    else if (!set_chess960(true))
        reject("modern search only", line);
    return 1;
}

// A long count from the interface ends with the program on "quit" or at the end of input.
void end_count_on_quit() {
    if (!command_reader.reading_file() &&
        (command_reader.line_waiting("quit") || command_reader.input_ended()))
        std::exit(0);
}

int count_leaves(const char* line, const char* arguments, bool divide) {
    long depth = 0;
    if (!read_integer(arguments, INT_MIN, INT_MAX, depth)) {
        reject("bad arguments", line);
        return 1;
    }
    perft_poll = end_count_on_quit;
    run_perft(static_cast<int>(depth), divide);
    perft_poll = nullptr;
    return 1;
}

int perft_command(const char* line, const char* arguments) {
    return count_leaves(line, arguments, false);
}

int divide_command(const char* line, const char* arguments) {
    return count_leaves(line, arguments, true);
}

int eval_command(const char*, const char*) {
    print_evaluation();
    return 1;
}

using enum Match;
using enum DuringSearch;

// clang-format off
constexpr CommandRow XBOARD_ROWS[] = {
    // word          match   during search  handler                 accepts         refused now
    {"xboard",       EXACT,  AT_ONCE,       xboard_command},
    {"random",       EXACT,  AT_ONCE,       ignored_command},
    {"hard",         EXACT,  AT_ONCE,       hard_command},
    {"easy",         EXACT,  AT_ONCE,       easy_command},
    {"edit",         EXACT,  ENDS_SEARCH,   edit_command},
    {"?",            EXACT,  AT_ONCE,       move_now_command},
    {"new",          EXACT,  ENDS_SEARCH,   new_command},
    {"white",        EXACT,  ENDS_SEARCH,   white_command},
    {"black",        EXACT,  ENDS_SEARCH,   black_command},
    {"force",        EXACT,  AT_ONCE,       force_command},
    {"go",           EXACT,  AT_ONCE,       go_command},
    {"time",         PREFIX, AT_ONCE,       time_command},
    {"otim",         PREFIX, AT_ONCE,       otim_command},
    {"level",        PREFIX, AT_ONCE,       level_command},
    {"nopost",       EXACT,  AT_ONCE,       nopost_command},
    {"post",         EXACT,  AT_ONCE,       post_command},
    {"quit",         EXACT,  AT_ONCE,       quit_command},
    {"resign",       EXACT,  ENDS_SEARCH,   resign_command},
    {"result",       PREFIX, ENDS_SEARCH,   result_command,         is_game_result},
    {"whisper",      PREFIX, AT_ONCE,       whisper_command},
    {"setboard ",    PREFIX, ENDS_SEARCH,   setboard_command,       nullptr,        setboard_refused},
    {"setboard",     EXACT,  AT_ONCE,       empty_setboard_command, protocol_2},
    {"sd ",          PREFIX, AT_ONCE,       sd_command},
    {"st ",          PREFIX, AT_ONCE,       st_command},
    // Protocol 2.
    {"protover",     WORD,   AT_ONCE,       protover_command},
    {"ping",         WORD,   AT_ONCE,       ping_command},
    {"undo",         EXACT,  ENDS_SEARCH,   undo_command,           nullptr,        undo_refused},
    {"remove",       EXACT,  ENDS_SEARCH,   remove_command,         nullptr,        remove_refused},
    {"analyze",      EXACT,  ENDS_SEARCH,   analyze_command},
    {"exclude",      WORD,   ENDS_SEARCH,   exclude_command},
    {"include",      WORD,   ENDS_SEARCH,   include_command},
    {"exit",         EXACT,  ENDS_SEARCH,   exit_command,           nullptr,        exit_does_nothing},
    {".",            EXACT,  AT_ONCE,       status_command},
    {"accepted",     WORD,   AT_ONCE,       ignored_command},
    {"rejected",     WORD,   AT_ONCE,       ignored_command},
    {"computer",     WORD,   AT_ONCE,       ignored_command},
    {"name",         WORD,   AT_ONCE,       ignored_command},
    {"rating",       WORD,   AT_ONCE,       ignored_command},
    {"ics",          WORD,   AT_ONCE,       ignored_command},
    {"draw",         WORD,   AT_ONCE,       ignored_command},
    {"hint",         WORD,   AT_ONCE,       ignored_command},
    {"bk",           WORD,   AT_ONCE,       ignored_command},
    {"nps",          WORD,   AT_ONCE,       ignored_command},
    {"memory",       WORD,   AT_ONCE,       memory_command},
    {"cores",        WORD,   AT_ONCE,       cores_command},
    {"option",       WORD,   AT_ONCE,       option_command},
    {"egtpath",      WORD,   AT_ONCE,       egtpath_command},
    {"variant",      WORD,   ENDS_SEARCH,   variant_command},
    // Developer commands.
    {"perft ",       PREFIX, REFUSED,       perft_command},
    {"divide ",      PREFIX, REFUSED,       divide_command},
    {"eval",         EXACT,  REFUSED,       eval_command},
};
// clang-format on

} // namespace

const CommandTable XBOARD_COMMANDS{XBOARD_ROWS,
                                   static_cast<int>(sizeof XBOARD_ROWS / sizeof XBOARD_ROWS[0]),
                                   end_search_for, refuse_during_search, note_position_change};

int process_command(const char* line) {
    return run_command(XBOARD_COMMANDS, line, inside_search);
}

void poll_input() {
    if (command_reader.input_available())
        run_pending_command();
}

namespace {

// While the engine ponders, the commands that leave the pondering running; any other line ends
// it first, with the pondered reply taken back.
constexpr const char* PONDER_KEEPS[] = {"time", "otim",   "ping",     "post",     "nopost",
                                        "hard", ".",      "accepted", "rejected", "computer",
                                        "name", "rating", "ics",      "draw",     "hint"};

bool keeps_ponder(const char* line) {
    const std::size_t length = std::strcspn(line, " ");
    for (const char* command : PONDER_KEEPS)
        if (std::strlen(command) == length && std::strncmp(line, command, length) == 0)
            return true;
    return false;
}

// A line read while the engine ponders: the pondered reply makes the search the engine's own.
void answer_while_pondering(const char* line) {
    const char* text = std::strncmp(line, "usermove ", 9) == 0 ? line + 9 : line;
    char expected[MOVE_TEXT_LENGTH];
    format_interface_move(pondered_reply, expected);
    if (std::strcmp(text, expected) == 0) {
        // The engine's own search, and its clock, start now.
        search_start_time = clock_seconds();
        ponder_hit = true;
        pondered_reply = NO_MOVE;
        set_pondering(false);
    } else if (keeps_ponder(line)) {
        process_command(line);
    } else {
        end_search_for(line);
    }
}

} // namespace

void run_line_while_pondering(const char* line) {
    inside_search = true;
    answer_while_pondering(line);
    inside_search = false;
}

void run_pending_command() {
    // An abandoned search runs no further command: the main loop reads it once the search is over.
    if (abandon_requested() || deferred[0] != 0 || pending_ping_count == MAX_PENDING_PINGS)
        return;
    char* line = polled_line;
    if (command_reader.read_line(POLLING, line) <= 0) {
        // The end of input is a "quit": the interface has gone. A UCI search still gives the
        // move it owes, after which the session's loop ends.
        if (command_reader.input_ended() && !command_reader.reading_file()) {
            if (!uci_mode)
                std::exit(0);
            request_stop();
        }
        return;
    }
    if (uci_mode) {
        run_uci_line_during_search(line);
        return;
    }
    if (pondered_reply.from != 0) {
        run_line_while_pondering(line);
        return;
    }
    inside_search = true;
    // A move during analysis changes the position it works on. During the engine's own search
    // it is dropped: it is the engine's turn, and a GUI sends the opponent's move only after the
    // engine has moved.
    if (process_command(line) == 0 && analysis_mode && line[0] != 0)
        end_search_for(line);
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
