// Analysis: the ordinary iterative deepening with an allotment no search reaches, so that only
// a command or the deepest iteration ends it.
#include "engine/analysis.h"

#include "board/legal_moves.h"
#include "board/position.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/modern_play.h"
#include "engine/report.h"
#include "engine/search_choice.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/root.h"
#include "search/think.h"

namespace tarvik {

bool analysis_mode;

namespace {

constexpr double ANALYSIS_SECONDS = 1e9; // an allotment that never runs out

int root_move_total; // legal moves of the position being analysed
bool searching;      // the analysis search is running (not yet ended by itself)

// Every new best move and every iteration as a thinking line; the input polled.
constexpr SearchHooks ANALYSIS_HOOKS{poll_input, report_analysis, report_analysis, clock_seconds};

} // namespace

bool run_analysis_search() {
    begin_search();
    if (position_refused || refuse_unsettled_position()) {
        root_move_total = 0;
        return false;
    }
    root_move_total = count_legal_moves(position);
    searching = true;
    const bool abandoned = chosen_search().analyse(search_depth_limit).abandoned;
    searching = false;
    return abandoned;
}

SearchResult classic_analysis(int depth_limit) {
    const SearchLimits limits{ANALYSIS_SECONDS, ANALYSIS_SECONDS,
                              deepest_iteration(ANALYSIS_SECONDS, depth_limit)};
    return think(limits, ANALYSIS_HOOKS);
}

SearchResult modern_analysis(int depth_limit) {
    return modern_search(modern_limits(ClockState{}, depth_limit));
}

void send_analysis_status() {
    // Once the deepening has ended, iteration_depth has gone one past the last iteration.
    const int depth = searching || iteration_depth == 0 ? iteration_depth : iteration_depth - 1;
    send("stat01: %0.0f %li %d %d %d\n", (clock_seconds() - search_start_time) * 100, nodes, depth,
         root_move_total - root_moves_searched, root_move_total);
}

} // namespace tarvik
