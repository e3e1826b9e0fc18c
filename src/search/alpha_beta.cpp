// Alpha-beta and quiescence. The steps are numbered so that a review can name them.
#include "search/alpha_beta.h"

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/line_sums.h"
#include "search/ordering.h"
#include "search/think.h"

namespace tarvik {

int poll_countdown;
int quiesce_calls_unpolled;
double iteration_start;
double search_deadline;

namespace {

constexpr int LAST_UNTIMED_ITERATION = 4; // deeper iterations stop when their own time is up
constexpr int CHECK_EXTENSION_PLIES = 31;
constexpr int LAST_PLY = MAX_PLY - 1; // the deepest row of the per-ply tables
constexpr int FIFTY_MOVE_PLIES = 100;

// The deepest row of the tables ends every line with the static evaluation.
int evaluate_at_last_ply() {
    pv_length[position.ply] = position.ply;
    return evaluate_line(position, line_sums);
}

// Lets the engine look at its input (the poll hook), then stops the search when the clock says
// so: at the hard limit in any iteration, at the iteration's own time from iteration 5 on.
// Looking changes nothing else, so a search that no command and no clock stops visits the same
// tree however often it looks.
void poll_input_and_clock() {
    quiesce_calls_unpolled = 0;
    if (search_hooks.poll_input != nullptr)
        search_hooks.poll_input();
    const double now = search_clock();
    if (now >= search_deadline)
        request_stop();
    else if (iteration_depth > LAST_UNTIMED_ITERATION &&
             !(move_time_left - (now - iteration_start) > 0))
        request_stop();
}

} // namespace

int alpha_beta(int alpha, int beta, int depth) {
    // Step 1: look at the input and the clock every POLL_INTERVAL calls.
    if (--poll_countdown <= 0) {
        poll_countdown = POLL_INTERVAL;
        poll_input_and_clock();
    }
    // Step 2: full-width node.
    position.captures_only = 0;
    // Step 3: a stopped search unwinds.
    if (abandon_requested() || stop_requested())
        return 0;
    if (position.ply >= LAST_PLY)
        return evaluate_at_last_ply();
    // Step 4: extend when in check. Beyond the extension plies the check is not looked at, and
    // the legality test below then assumes the worst.
    const bool may_be_in_check = position.ply >= CHECK_EXTENSION_PLIES || in_check(position);
    if (position.ply < CHECK_EXTENSION_PLIES && may_be_in_check)
        ++depth;
    // Step 5: the horizon hands over to quiescence.
    if (depth == 0)
        return quiesce(alpha, beta, QUIESCENCE_DEPTH);
    // Step 6: generate and order.
    pv_length[position.ply] = position.ply;
    MoveList list;
    generate_moves(position, list);
    MoveOrder order;
    order_moves(list, order);
    // Step 7: search every legal move.
    bool any_legal = false;
    for (int i = 0; i < list.count; ++i) {
        settle_move(list, order, i);
        Move& move = list.moves[i];
        const int piece = position.board[move.from];
        make_move(position, move);
        ++position.ply;
        const bool legal = move_is_legal_known(position, move, may_be_in_check);
        int score = 0;
        if (legal) {
            ++nodes;
            any_legal = true;
            add_move_to_line_sums(line_sums, move, piece);
            score = -alpha_beta(-beta, -alpha, depth - 1);
            take_move_from_line_sums(line_sums, move, piece);
        }
        --position.ply;
        unmake_move(position, move);
        if (stop_requested())
            return 0;
        if (legal && score > alpha) {
            history_table[move.from][move.to] += depth;
            record_killer(move, score, position.ply);
            if (score >= beta)
                return beta;
            alpha = score;
            update_pv(move, position.ply);
        }
    }
    // Step 8: mate or stalemate.
    if (!any_legal)
        return in_check(position) ? position.ply - INFINITE_SCORE : 0;
    // Step 9: the fifty-move rule.
    return position.halfmove_clock > FIFTY_MOVE_PLIES ? 0 : alpha;
}

int quiesce(int alpha, int beta, int qdepth) {
    // Step 1: a long run of quiescence without a poll polls here; a stopped search unwinds.
    if (++quiesce_calls_unpolled >= QUIESCENCE_POLL_INTERVAL)
        poll_input_and_clock();
    if (abandon_requested() || stop_requested())
        return 0;
    // Step 2: the backstop depth and the last table row end the line.
    if (qdepth == 0)
        return evaluate_line(position, line_sums);
    if (position.ply >= LAST_PLY)
        return evaluate_at_last_ply();
    // Step 3: stand pat.
    const int stand_pat = evaluate_line(position, line_sums);
    if (stand_pat >= beta)
        return stand_pat;
    // Step 4.
    if (stand_pat > alpha)
        alpha = stand_pat;
    // Step 5: captures and promotions only.
    position.captures_only = 1;
    MoveList list;
    const SquareSet enemies = squares_of_side(line_sums, position.side_to_move ^ 1);
    generate_captures(position, list, squares_of_side(line_sums, position.side_to_move) | enemies,
                      enemies);
    pv_length[position.ply] = position.ply;
    MoveOrder order;
    order_moves(list, order);
    position.captures_only = 0;
    // With one move the full legality test is cheaper than finding out about check first.
    const bool may_be_in_check = list.count < 2 || in_check(position);
    // Step 6: search them.
    for (int i = 0; i < list.count; ++i) {
        settle_move(list, order, i);
        Move& move = list.moves[i];
        const int piece = position.board[move.from];
        make_move(position, move);
        ++position.ply;
        const bool legal = move_is_legal_known(position, move, may_be_in_check);
        int score = 0;
        if (legal) {
            ++nodes;
            add_move_to_line_sums(line_sums, move, piece);
            score = -quiesce(-beta, -alpha, qdepth - 1);
            take_move_from_line_sums(line_sums, move, piece);
        }
        --position.ply;
        unmake_move(position, move);
        if (stop_requested())
            return 0;
        if (legal && score > alpha) {
            record_killer(move, score, position.ply);
            if (score >= beta)
                return beta;
            alpha = score;
            update_pv(move, position.ply);
        }
    }
    // Step 7.
    return alpha;
}

} // namespace tarvik
