// The root search: the iteration's moves, repetition draws, which results may be used when the
// time runs out, and what it sees of the game's end.
#include "search/root.h"

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "eval/line_sums.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/repetition.h"
#include "search/think.h"

namespace tarvik {

// Runs one iteration as a negamax loop over the root moves: each is made, searched by alpha_beta,
// checked for repetition and unmade. A move that raises alpha becomes the best and updates history
// and principal variation. Results leave through the return value and these variables; root_ending
// is written only when the loop ends without a stop.
int root_score;
bool iteration_incomplete;
int root_moves_searched;
RootEnding root_ending;

namespace {

constexpr int MATE_IN_ONE_SCORE = INFINITE_SCORE - 2;

void report_new_best(int score) {
    if (search_hooks.on_new_best != nullptr)
        search_hooks.on_new_best(
            SearchReport{iteration_depth, score, nodes, 0.0, &pv_table[1][1], pv_length[1] - 1});
}

} // namespace

Move search_root(int alpha, int beta, int depth) {
    Move best = NO_MOVE;
    iteration_start = search_clock();
    position.captures_only = 0;
    search_stop = false;
    position.ply = 1;
    iteration_incomplete = true;
    root_moves_searched = 0;
    // An empty line: row 1 starts at column 1, so an end column of 4 would mean three moves.
    pv_length[1] = 1;
    bool first = true;
    int score = 0;

    if (in_check(position))
        ++depth;
    MoveList list;
    generate_moves(position, list);
    order_moves(list);

    for (int i = 0; i < list.count; ++i) {
        Move& move = list.moves[i];
        // Read before make_move changes the from square; the line sums need the piece both to add
        // and to take back the move.
        const int piece = position.board[move.from];
        make_move(position, move);
        position.ply = 2;
        bool legal = false, counts = false;
        if (move_is_legal(position, move)) {
            take_candidate_snapshot();
            ++nodes;
            legal = true;
            add_move_to_line_sums(line_sums, move, piece);
            score = -alpha_beta(-beta, -alpha, depth - 1);
            take_move_from_line_sums(line_sums, move, piece);
            if (abandon_requested()) {
                // The root move is taken back so that the caller finds the root position.
                position.ply = 1;
                unmake_move(position, move);
                return NO_MOVE;
            }
            if (!stop_requested()) {
                iteration_incomplete = false;
                counts = true;
            } else {
                // A search cut short has an unreliable score, so it counts only for the first
                // legal move, when there is no other to fall back on.
                counts = first;
            }
            first = false;
            ++root_moves_searched;
            // Must run before unmake_move, since is_repetition tries the opponent's replies on the
            // current board.
            if (score != 0 && is_repetition())
                score = 0;
        }
        position.ply = 1;
        unmake_move(position, move);
        // Strictly greater, so among equal scores the earlier move stays best.
        if (legal && counts && score > alpha) {
            history_table[move.from][move.to] += depth;
            if (!stop_requested())
                record_killer(move, score, 1);
            best = move;
            alpha = score;
            root_score = score;
            update_pv(move, 1);
            if (!stop_requested())
                report_new_best(score);
        }
        if (stop_requested())
            return best;
    }
    // Still set only if no move passed the legality test.
    if (first)
        root_ending = in_check(position) ? RootEnding::MATED : RootEnding::STALEMATE;
    if (score >= MATE_IN_ONE_SCORE)
        root_ending = RootEnding::MATES_NEXT;
    return best;
}

} // namespace tarvik
