// Iterative deepening: one root search per depth until the allotment is used up or the deepest
// iteration is done.
#include "search/think.h"

#include <cstring>

#include "board/position.h"
#include "eval/tables.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/root.h"

namespace tarvik {

long nodes;
int iteration_depth;

bool search_stop;
bool search_abandon;
bool search_pondering;
SearchHooks search_hooks;
double move_time_left;

namespace {

static_assert(MAX_RESULT_PV >= MAX_PLY - 1, "a result keeps a whole principal variation");

constexpr double DEEPENING_FRACTION = 0.6666666666666666; // no deep iteration starts after it
constexpr int SHALLOW_DEPTH = 4; // iterations that always start (time permitting)

SearchReport iteration_report(double seconds) {
    return SearchReport{iteration_depth, root_score,      nodes,
                        seconds,         &pv_table[1][1], pv_length[1] - 1};
}

// Keeps the iteration just searched as the one whose move is played.
void adopt(SearchResult& result, const Move& move) {
    result.move = move;
    result.depth = iteration_depth;
    result.score = root_score;
    result.pv_length = pv_length[1] - 1;
    std::memcpy(result.pv, &pv_table[1][1],
                sizeof(Move) * static_cast<std::size_t>(result.pv_length));
}

} // namespace

double search_clock() {
    return search_hooks.clock_seconds != nullptr ? search_hooks.clock_seconds() : 0.0;
}

void reset_search_counters() {
    nodes = 0;
    position.ply = 0;
    iteration_depth = 0;
    root_moves_searched = 0;
}

SearchResult think(const SearchLimits& limits, const SearchHooks& hooks) {
    search_hooks = hooks;
    clear_search_requests();
    reset_search_counters();
    root_score = -INFINITE_SCORE;
    root_ending = RootEnding::NONE;

    const double start = search_clock();
    const double allotment = limits.allotment_seconds;
    move_time_left = allotment;
    search_deadline = start + limits.hard_seconds;
    const double two_thirds = allotment * DEEPENING_FRACTION;

    Snapshot board_copy;
    std::memcpy(board_copy, position.board, sizeof position.board);
    reset_search_tables();
    init_piece_square_tables(position);
    poll_countdown = POLL_INTERVAL;
    quiesce_calls_unpolled = 0;
    iteration_depth = 1;

    SearchResult result;
    while (iteration_depth <= limits.max_depth) {
        const double elapsed = search_clock() - start;
        if (elapsed > two_thirds && iteration_depth > SHALLOW_DEPTH)
            break;
        if (elapsed > allotment && iteration_depth > 1)
            break;
        follow_pv = true;
        move_time_left = allotment - elapsed;
        Move move = search_root(-INFINITE_SCORE, INFINITE_SCORE, iteration_depth);
        if (abandon_requested()) {
            result = SearchResult{};
            result.abandoned = true;
            result.ending = root_ending;
            result.nodes = nodes;
            return result;
        }
        if (!iteration_incomplete || iteration_depth == 1) {
            adopt(result, move);
            if (search_hooks.on_iteration != nullptr)
                search_hooks.on_iteration(iteration_report(search_clock() - start));
        } else if (stop_requested()) {
            result.unfinished = true;
        }
        std::memcpy(position.board, board_copy, sizeof position.board);
        for (int& score : killer_score)
            score = -INFINITE_SCORE;
        if (stop_requested())
            break;
        ++iteration_depth;
    }

    result.nodes = nodes;
    result.ending = root_ending;
    result.seconds = search_clock() - start;
    result.seconds_left = move_time_left;
    return result;
}

} // namespace tarvik
