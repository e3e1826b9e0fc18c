// Start-up and the main loop: read a line, run it as a command or play it as a move, and when
// the engine is to move, search, charge the clock, play and announce the move.
#include "engine/game.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "board/game_move.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "io/data_files.h"
#include "engine/parse_move.h"
#include "engine/time_source.h"
#include "io/line_reader.h"
#include "io/send.h"
#include "search/think.h"

namespace tarvik {

bool new_game_pending;
bool book_loaded;
double search_start_time;
bool position_refused;

void new_game() {
    set_initial_position(book_loaded);
    new_game_pending = false;
    reset_clocks();
    post_thinking = true;
    position_refused = false;
}

void greet() {
    send("tellics otell Hello from %s!\n", ENGINE_NAME);
    send("tellics set 1 %s\n", ENGINE_NAME);
}

namespace {

void run_startup_file() {
    std::FILE* file = open_data_file(STARTUP_FILE_NAME);
    if (file == nullptr)
        return;
    command_reader.set_source(file);
    char line[LINE_SIZE];
    while (command_reader.read_line(POLLING, line) != 0)
        process_command(line);
}

void start_up() {
    force_mode = false;
    std::signal(SIGINT, SIG_IGN);
    book_loaded = load_book();
    if (!book_loaded)
        send("Error opening book file, %s\n", BOOK_FILE_NAME);
    run_startup_file();
    xboard_mode = true;
    send("tellics set 1 %s\n", ENGINE_NAME);
    new_game_pending = true;
}

// Reads lines until a move is played or "go" arrives.
void wait_for_turn() {
    char line[LINE_SIZE];
    Move move;
    for (;;) {
        if (command_reader.read_line(BLOCKING, line) < 0)
            std::exit(0);
        int result = process_command(line);
        if (result == -1)
            return;
        if (result == 1)
            continue;
        if (parse_move(line, move) == 0) {
            play_game_move(move);
            side_to_move ^= 1;
            return;
        }
    }
}

void announce_result() {
    switch (game_result) {
    case 1:
        send("1-0 {White Mates}\n");
        break;
    case 2:
        send("0-1 {Black Mates}\n");
        break;
    case 3:
        send(halfmove_clock >= 100 ? "1/2-1/2 {50 Move Rule}\n" : "1/2-1/2 {Draw}\n");
        break;
    default:
        break;
    }
}

void play_engine_move() {
    nodes = 0;
    ply = 0;
    search_start_time = clock_seconds();
    Move best = think();
    if (abort_search) {
        run_deferred_command();
        return;
    }
    engine_clock -= clock_seconds() - search_start_time;
    engine_clock += increment;
    if (best.from == 0)
        return;
    char text[MOVE_TEXT_LENGTH];
    format_move(best, text);
    play_game_move(best);
    side_to_move ^= 1;
    send("move %s\n", text);
    announce_result();
}

} // namespace

void run_engine() {
    start_up();
    for (;;) {
        if (new_game_pending) {
            new_game();
            engine_side = 0;
            greet();
        }
        wait_for_turn();
        if (force_mode || position_refused)
            continue;
        play_engine_move();
    }
}

} // namespace tarvik
