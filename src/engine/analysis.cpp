// Analysis: the ordinary iterative deepening with an allotment no search reaches, so that only
// a command or the deepest iteration ends it.
#include "engine/analysis.h"

#include <cstring>

#include "board/legal_moves.h"
#include "board/position.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/modern_play.h"
#include "engine/parse_move.h"
#include "engine/report.h"
#include "engine/search_choice.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/modern_ordering.h"
#include "search/root.h"
#include "search/think.h"

namespace tarvik {

bool analysis_mode;

namespace {

constexpr double ANALYSIS_SECONDS = 1e9; // an allotment that never runs out

// The root moves the analysis searches when "exclude" has restricted them, for the position
// they were chosen in: a new position searches every move again.
struct RootChoice {
    bool restricted = false;
    MoveList searched; // the moves searched, when restricted
    Snapshot board{};  // the position of the choice
    int side = -1;
};

RootChoice root_choice;

int root_move_total; // legal moves of the position being analysed
bool searching;      // the analysis search is running (not yet ended by itself)

// Every new best move and every iteration as a thinking line; the input polled.
constexpr SearchHooks ANALYSIS_HOOKS{poll_input, report_analysis, report_analysis, clock_seconds};

// A choice made in another position no longer holds.
void forget_other_positions_choice() {
    if (root_choice.side != position.side_to_move ||
        std::memcmp(root_choice.board, position.board, sizeof root_choice.board) != 0)
        root_choice.restricted = false;
}

// Restricts the choice to every legal move, for the current position, if it is not yet.
void restrict_choice() {
    forget_other_positions_choice();
    if (root_choice.restricted)
        return;
    list_legal_moves(position, root_choice.searched);
    std::memcpy(root_choice.board, position.board, sizeof root_choice.board);
    root_choice.side = position.side_to_move;
    root_choice.restricted = true;
}

int searched_index(const Move& move) {
    for (int i = 0; i < root_choice.searched.count; ++i)
        if (same_move_text(root_choice.searched.moves[i], move))
            return i;
    return -1;
}

} // namespace

bool exclude_root_move(const char* text) {
    Move move = NO_MOVE;
    if (!find_interface_move(text, move))
        return false;
    restrict_choice();
    const int at = searched_index(move);
    if (at >= 0)
        root_choice.searched.moves[at] = root_choice.searched.moves[--root_choice.searched.count];
    return true;
}

bool include_root_move(const char* text) {
    Move move = NO_MOVE;
    if (!find_interface_move(text, move))
        return false;
    restrict_choice();
    if (searched_index(move) < 0)
        root_choice.searched.moves[root_choice.searched.count++] = move;
    return true;
}

void exclude_all_root_moves() {
    restrict_choice();
    root_choice.searched.count = 0;
}

void include_all_root_moves() {
    root_choice.restricted = false;
}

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
    SearchLimits limits = modern_limits(ClockState{}, depth_limit);
    forget_other_positions_choice();
    if (root_choice.restricted) {
        // With every move left out there is nothing to search, as in a mated position.
        if (root_choice.searched.count == 0)
            return SearchResult{};
        limits.root_moves = root_choice.searched.moves;
        limits.root_move_count = root_choice.searched.count;
    }
    return modern_search(limits);
}

void send_analysis_status() {
    // Once the deepening has ended, iteration_depth has gone one past the last iteration.
    const int depth = searching || iteration_depth == 0 ? iteration_depth : iteration_depth - 1;
    send("stat01: %0.0f %li %d %d %d\n", (clock_seconds() - search_start_time) * 100, nodes, depth,
         root_move_total - root_moves_searched, root_move_total);
}

} // namespace tarvik
