// The root search: the iteration's moves, repetition draws, which results may be used when the
// time runs out, and the game-over tests for the result lines.
#include "search/root.h"

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "engine/commands.h"
#include "engine/report.h"
#include "engine/time_source.h"
#include "eval/line_sums.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/repetition.h"

namespace tarvik {

int root_score;
bool iteration_incomplete;
int root_moves_searched;

namespace {

constexpr int MATE_IN_ONE_SCORE = INFINITE_SCORE - 2;

// Without a legal move: the side to move is mated or stalemated.
void record_no_move() {
    if (side_to_move == WHITE)
        game_result =
            square_attacked(white_king_square, BLACK) ? GameResult::BLACK_MATES : GameResult::DRAW;
    else
        game_result =
            square_attacked(black_king_square, WHITE) ? GameResult::WHITE_MATES : GameResult::DRAW;
}

} // namespace

Move search_root(int alpha, int beta, int depth) {
    Move best = NO_MOVE;
    iteration_start = clock_seconds();
    captures_only = 0;
    time_up = false;
    ply = 1;
    iteration_incomplete = true;
    root_moves_searched = 0;
    pv_length[1] = 1;
    bool first = true;
    int score = 0;

    if (in_check())
        ++depth;
    MoveList list;
    generate_moves(list);
    order_moves(list);

    for (int i = 0; i < list.count; ++i) {
        Move& move = list.moves[i];
        const int piece = board[move.from];
        make_move(move);
        ply = 2;
        bool legal = false, counts = false;
        if (move_is_legal(move)) {
            take_candidate_snapshot();
            ++nodes;
            legal = true;
            add_move_to_line_sums(move, piece);
            score = -alpha_beta(-beta, -alpha, depth - 1);
            take_move_from_line_sums(move, piece);
            if (abort_search) {
                // The root move is taken back so that the caller finds the root position.
                ply = 1;
                unmake_move(move);
                return NO_MOVE;
            }
            if (!time_up) {
                iteration_incomplete = false;
                counts = true;
            } else {
                counts = first;
            }
            first = false;
            ++root_moves_searched;
            if (score != 0 && is_repetition())
                score = 0;
        }
        ply = 1;
        unmake_move(move);
        if (legal && counts && score > alpha) {
            history_table[move.from][move.to] += depth;
            if (!time_up)
                record_killer(move, score, 1);
            best = move;
            alpha = score;
            root_score = score;
            update_pv(move, 1);
            if (!time_up)
                report_new_best(score);
        }
        if (time_up)
            return best;
    }
    if (first)
        record_no_move();
    if (score >= MATE_IN_ONE_SCORE)
        game_result = side_to_move == WHITE ? GameResult::WHITE_MATES : GameResult::BLACK_MATES;
    return best;
}

} // namespace tarvik
