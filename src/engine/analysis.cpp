// Analysis: the ordinary iterative deepening with an allotment no search reaches, so that only
// a command or the deepest iteration ends it.
#include "engine/analysis.h"

#include "board/legal_moves.h"
#include "board/position.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/time_source.h"
#include "io/send.h"
#include "search/root.h"
#include "search/think.h"

namespace tarvik {

bool analysis_mode;

namespace {

constexpr double ANALYSIS_SECONDS = 1e9; // an allotment that never runs out

int root_move_total; // legal moves of the position being analysed
bool searching;      // the analysis search is running (not yet ended by itself)

} // namespace

void run_analysis_search() {
    nodes = 0;
    ply = 0;
    iteration_depth = 0;
    root_moves_searched = 0;
    search_start_time = clock_seconds();
    abort_search = false;
    if (position_refused) {
        root_move_total = 0;
        return;
    }
    root_move_total = count_legal_moves();
    const double saved_seconds = fixed_move_seconds, saved_bank = time_bank;
    const GameResult saved_result = game_result;
    const bool saved_book = book_enabled;
    fixed_move_seconds = ANALYSIS_SECONDS;
    book_enabled = false;
    searching = true;
    think();
    searching = false;
    book_enabled = saved_book;
    fixed_move_seconds = saved_seconds;
    time_bank = saved_bank;
    game_result = saved_result;
}

void send_analysis_status() {
    // Once the deepening has ended, iteration_depth has gone one past the last iteration.
    const int depth = searching || iteration_depth == 0 ? iteration_depth : iteration_depth - 1;
    send("stat01: %0.0f %li %d %d %d\n", (clock_seconds() - search_start_time) * 100, nodes, depth,
         root_move_total - root_moves_searched, root_move_total);
}

} // namespace tarvik
