// Iterative deepening: one root search per depth until the allotment is used up, with the
// book asked first and the time saved or overspent booked into time_bank.
#include "search/think.h"

#include <cstring>

#include "board/position.h"
#include "book/book.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/report.h"
#include "engine/time_source.h"
#include "eval/tables.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/root.h"

namespace tarvik {

namespace {

constexpr double DEEPENING_FRACTION = 0.6666666666666666; // no deep iteration starts after it
constexpr int SHALLOW_DEPTH = 4;           // iterations that always start (time permitting)
constexpr double LOW_CLOCK_SECONDS = 10.0; // with a one-second allotment: depth 4 at most
constexpr int LOW_CLOCK_DEPTH = 4;
constexpr int POLL_INTERVAL = 1000;

double seconds_since(double start) {
    return clock_seconds() - start;
}

int deepest_iteration(double formula_seconds) {
    int depth = engine_clock <= LOW_CLOCK_SECONDS && formula_seconds == 1.0 ? LOW_CLOCK_DEPTH
                                                                            : MAX_SEARCH_DEPTH;
    if (search_depth_limit > 0 && search_depth_limit < depth)
        depth = search_depth_limit;
    return depth;
}

} // namespace

Move think() {
    root_score = -INFINITE_SCORE;
    abort_search = false;

    if (book_enabled && game_move_count < BOOK_PLIES) {
        Move book_move = choose_book_move();
        if (book_move.from != 0) {
            report_book_move(book_move);
            return book_move;
        }
    }

    nodes = 0;
    const double start = clock_seconds();
    const Allotment time = allocate_time();
    const double allotment = time.seconds;
    move_time_left = allotment;
    search_deadline = start + time.hard_limit_seconds;
    const double two_thirds = allotment * DEEPENING_FRACTION;
    // The depth rules follow the rule's own allotment, whatever the floor and the cap make of it.
    const int max_depth = deepest_iteration(time.formula_seconds);

    Snapshot board_copy;
    std::memcpy(board_copy, board, sizeof board);
    reset_search_tables();
    init_piece_square_tables();
    poll_countdown = POLL_INTERVAL;
    iteration_depth = 1;

    Move best = NO_MOVE;
    // The adopted iteration's depth, score and line, for a last report after an unfinished one.
    int adopted_depth = 0;
    int adopted_score = -INFINITE_SCORE;
    Move adopted_pv[MAX_PLY];
    int adopted_length = 0;
    while (iteration_depth <= max_depth) {
        const double elapsed = seconds_since(start);
        if (elapsed > two_thirds && iteration_depth > SHALLOW_DEPTH)
            break;
        if (elapsed > allotment && iteration_depth > 1)
            break;
        follow_pv = true;
        move_time_left = allotment - elapsed;
        Move move = search_root(-INFINITE_SCORE, INFINITE_SCORE, iteration_depth);
        if (abort_search)
            return NO_MOVE;
        if (!iteration_incomplete || iteration_depth == 1) {
            best = move;
            adopted_depth = iteration_depth;
            adopted_score = root_score;
            adopted_length = pv_length[1] - 1;
            std::memcpy(adopted_pv, &pv_table[1][1], sizeof(Move) * adopted_length);
            report_iteration(seconds_since(start));
        } else if (time_up) {
            report_unfinished_iteration(adopted_depth, adopted_score, adopted_pv, adopted_length);
        }
        std::memcpy(board, board_copy, sizeof board);
        for (int& score : killer_score)
            score = -INFINITE_SCORE;
        if (time_up)
            break;
        ++iteration_depth;
    }

    time_bank += move_time_left - seconds_since(start);
    if (moves_per_control > 0 && increment != 0)
        time_bank += increment;
    return best;
}

} // namespace tarvik
