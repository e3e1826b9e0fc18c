// Start-up and the main loop: read a line, run it as a command or play it as a move, and when
// the engine is to move, search, charge the clock, play and announce the move.
#include "engine/game.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/game_move.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "engine/analysis.h"
#include "engine/book_option.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/history.h"
#include "engine/modern_play.h"
#include "engine/parse_move.h"
#include "engine/report.h"
#include "engine/search_choice.h"
#include "engine/uci.h"
#include "io/data_files.h"
#include "io/line_reader.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/modern_ordering.h"
#include "search/repetition.h"
#include "search/think.h"
#include "version.h"

namespace tarvik {

bool new_game_pending;
bool book_loaded;
double search_start_time;
bool position_refused;
GameResult game_result;

void new_game() {
    clear_modern_tables();
    set_initial_position(book_loaded);
    game_result = GameResult::NONE;
    new_game_pending = false;
    reset_clocks();
    post_thinking = true;
    position_refused = false;
    begin_game_history();
}

void begin_search() {
    reset_search_counters();
    search_start_time = clock_seconds();
}

Move book_move(bool allowed) {
    // The books know normal chess only.
    if (!allowed || chess960)
        return NO_MOVE;
    // A Polyglot book knows positions, not lines: it is asked in every position.
    if (polyglot_book_chosen())
        return polyglot_book_move();
    if (game_move_count >= BOOK_PLIES)
        return NO_MOVE;
    return choose_book_move();
}

void record_game_result(const SearchResult& result) {
    const bool white = position.side_to_move == WHITE;
    switch (result.ending) {
    case RootEnding::MATED:
        game_result = white ? GameResult::BLACK_MATES : GameResult::WHITE_MATES;
        break;
    case RootEnding::STALEMATE:
        game_result = GameResult::DRAW;
        break;
    case RootEnding::MATES_NEXT:
        game_result = white ? GameResult::WHITE_MATES : GameResult::BLACK_MATES;
        break;
    case RootEnding::NONE:
        break;
    }
}

void greet() {
    send("tellics otell Hello from %s!\n", ENGINE_NAME);
    send("tellics set 1 %s\n", ENGINE_NAME);
}

bool moved_side_in_check() {
    if (position_refused)
        return false;
    return position.side_to_move == WHITE
               ? square_attacked(position, position.black_king_square, WHITE)
               : square_attacked(position, position.white_king_square, BLACK);
}

bool refuse_unsettled_position() {
    if (!moved_side_in_check())
        return false;
    send("tellusererror Illegal position\n");
    return true;
}

namespace {

void run_startup_file() {
    std::FILE* file = open_data_file(STARTUP_FILE_NAME);
    if (file == nullptr)
        return;
    command_reader.set_source(file);
    char line[LINE_SIZE];
    // Edit mode may read the file's end itself; then standard input is the source again.
    while (command_reader.reading_file() && command_reader.read_line(POLLING, line) != 0)
        process_command(line);
}

char first_line[LINE_SIZE]; // the interface's first line, read before the greeting
bool first_line_waiting;    // first_line has not been run yet

void start_up() {
    force_mode = false;
    std::signal(SIGINT, SIG_IGN);
    // The first line decides the protocol, so the xboard greeting waits until it has arrived.
    hold_output();
    book_loaded = load_book();
    if (!book_loaded)
        send("Error opening book file, %s\n", BOOK_FILE_NAME);
    run_startup_file();
    xboard_mode = true;
    send("tellics set 1 %s\n", ENGINE_NAME);
    new_game_pending = true;
    first_line_waiting = command_reader.read_line(BLOCKING, first_line) > 0;
    if (first_line_waiting && std::strcmp(first_line, "uci") == 0) {
        release_output(false);
        run_uci();
    }
    release_output(true);
}

// The next line for the main loop; the end of input ends the program as "quit" does.
void next_line(char* line) {
    if (first_line_waiting) {
        std::strcpy(line, first_line);
        first_line_waiting = false;
        return;
    }
    if (command_reader.read_line(BLOCKING, line) < 0)
        std::exit(0);
}

enum LineOutcome { NOTHING_DONE, COMMAND_DONE, GO_RECEIVED, MOVE_PLAYED };

// Runs one line as a command, or plays it into the game as the opponent's move ("usermove
// MOVE" or the move alone).
LineOutcome run_line(const char* line) {
    const int result = process_command(line);
    if (result == -1)
        return GO_RECEIVED;
    if (result == 1)
        return COMMAND_DONE;
    const bool user_move = std::strncmp(line, "usermove ", 9) == 0;
    const char* text = user_move ? line + 9 : line;
    if (!has_move_shape(text) && !is_xboard_castling(text)) {
        if (user_move)
            send("Illegal move: %s\n", text);
        else if (protocol_version >= 2 && line[0] != 0)
            send("Error (unknown command): %s\n", line);
        return NOTHING_DONE;
    }
    if (refuse_unsettled_position()) {
        send("Illegal move: %s\n", text);
        return NOTHING_DONE;
    }
    Move move;
    if (parse_move(text, move) != 0)
        return NOTHING_DONE;
    play_recorded_move(move);
    position_changed = true;
    return MOVE_PLAYED;
}

// Reads lines until a move is played or "go" arrives, or "analyze" starts an analysis.
void wait_for_turn() {
    char line[LINE_SIZE];
    for (;;) {
        next_line(line);
        const LineOutcome outcome = run_line(line);
        if (outcome == GO_RECEIVED || outcome == MOVE_PLAYED || analysis_mode)
            return;
    }
}

// One analysis: search until a command changes the position or ends the analysis; when the
// search ends by itself, wait for such a command.
void analyse() {
    if (run_analysis_search()) {
        run_deferred_command();
        return;
    }
    position_changed = false;
    char line[LINE_SIZE];
    while (analysis_mode && !position_changed) {
        next_line(line);
        run_line(line);
    }
}

void announce_result() {
    switch (game_result) {
    case GameResult::WHITE_MATES:
        send("1-0 {White Mates}\n");
        break;
    case GameResult::BLACK_MATES:
        send("0-1 {Black Mates}\n");
        break;
    case GameResult::DRAW:
        send(position.halfmove_clock >= 100 ? "1/2-1/2 {50 Move Rule}\n" : "1/2-1/2 {Draw}\n");
        break;
    case GameResult::NONE:
        break;
    }
}

// The engine's own search: thinking lines and summaries as posting asks, the input polled.
constexpr SearchHooks XBOARD_HOOKS{poll_input, report_xboard_best, report_xboard_iteration,
                                   clock_seconds};

// The engine's move, from the clock reading `since` on: the clock is charged, the move played
// and announced, and the pings read meanwhile answered.
void send_engine_move(const Move& best, double since) {
    engine_clock -= clock_seconds() - since;
    engine_clock += increment;
    if (best.from != 0) {
        char text[MOVE_TEXT_LENGTH];
        format_interface_move(best, text);
        play_recorded_move(best);
        send("move %s\n", text);
        announce_result();
    }
    answer_pending_pings();
}

// The opponent's reply the search expects to `result`, worth pondering on: the line's second
// move, when the modern search plays, "hard" asks for it and the game goes on after it. Asked
// before the move is played: the line is followed from the position it was searched in.
Move expected_reply(const SearchResult& result) {
    if (!ponder_enabled || force_mode || analysis_mode || result.abandoned ||
        game_result != GameResult::NONE || !is_modern(playing_search()) ||
        !same_move_text(result.pv[0], result.move) ||
        line_up_to_draw(result.pv, result.pv_length, game_start_board()) < 2)
        return NO_MOVE;
    return result.pv[1];
}

// The engine's move: the book's, or a search within the allotment the clocks give. The reply
// to ponder on, NO_MOVE for none.
Move play_engine_move() {
    begin_search();
    Move best = book_move(true);
    SearchResult result;
    if (best.from == 0) {
        result = playing_search().game_move(search_depth_limit);
        record_game_result(result);
        if (result.abandoned) {
            run_deferred_command();
            return NO_MOVE;
        }
        best = result.move;
    }
    const Move reply = best.from != 0 ? expected_reply(result) : NO_MOVE;
    send_engine_move(best, search_start_time);
    return reply;
}

// Thinking on the opponent's time: the engine plays the reply it expects on its board and
// searches the position after it, its time limits held back. That reply from the opponent makes
// the search the engine's own (the time spent pondering counts) and its move is played; any
// other move or command takes the reply back and then runs. True when the opponent played
// another move, which the engine is now to answer. `reply` becomes the reply to ponder on next
// after a hit, NO_MOVE otherwise.
bool ponder(Move& reply) {
    play_recorded_move(reply);
    pondered_reply = reply;
    ponder_hit = false;
    begin_search();
    set_pondering(true);
    const SearchResult result = playing_search().game_move(search_depth_limit);
    set_pondering(false);
    // A search that ended by itself (a proved mate) waits for the opponent's move.
    char line[LINE_SIZE];
    while (!result.abandoned && !ponder_hit && !abandon_requested()) {
        next_line(line);
        run_line_while_pondering(line);
    }
    pondered_reply = NO_MOVE;
    if (ponder_hit && !result.abandoned) {
        record_game_result(result);
        reply = result.move.from != 0 ? expected_reply(result) : NO_MOVE;
        send_engine_move(result.move, search_start_time);
        return false;
    }
    if (!ponder_hit)
        take_back_plies(1);
    reply = NO_MOVE;
    answer_pending_pings();
    return take_deferred_command(line) && run_line(line) == MOVE_PLAYED;
}

} // namespace

SearchResult classic_game_move(int depth_limit) {
    const SearchResult result = think(search_limits(allocate_time(), depth_limit), XBOARD_HOOKS);
    // The allotment books what the search saved of it.
    if (!result.abandoned)
        bank_search_time(result.seconds_left, result.seconds);
    return result;
}

SearchResult modern_game_move(int depth_limit) {
    return modern_move(modern_limits(xboard_clock_state(), depth_limit));
}

void run_input_line(const char* line) {
    run_line(line);
}

void run_engine() {
    start_up();
    Move reply = NO_MOVE; // the opponent's move the engine may ponder on
    for (;;) {
        if (new_game_pending) {
            new_game();
            engine_side = WHITE;
            greet();
        }
        if (analysis_mode) {
            analyse();
            continue;
        }
        // After its move the engine ponders on the reply it expects until the opponent moves.
        bool opponent_moved = false;
        if (reply.from != 0) {
            opponent_moved = ponder(reply);
            // A hit: the engine has moved again and ponders on its next expected reply.
            if (reply.from != 0)
                continue;
        }
        if (!opponent_moved)
            wait_for_turn();
        if (analysis_mode || force_mode || position_refused || refuse_unsettled_position())
            continue;
        reply = play_engine_move();
    }
}

} // namespace tarvik
