// The modern search's node search: principal variation search with its pruning, reductions and
// extensions, and quiescence. Their steps are numbered so that a review can name them.
#include "search/modern_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/attacks.h"
#include "board/legal_moves.h"
#include "board/movegen.h"
#include "board/see.h"
#include "eval/line_sums.h"
#include "eval/tables.h"
#include "search/modern_limits.h"
#include "search/modern_line.h"
#include "search/modern_node.h"
#include "search/modern_ordering.h"
#include "search/tunable.h"

namespace tarvik {

namespace {

constexpr int LAST_PLY = MAX_PLY - 2; // the deepest ply ends the line with the evaluation
constexpr int FIFTY_MOVE_PLIES = 100;

// A table result stored in the transposition table counts as a search this many plies deeper:
// no search below it can know more.
constexpr int TABLE_DEPTH_BONUS = 6;

// Check extensions reach at most this many times the iteration's depth in plies.
constexpr int CHECK_EXTENSION_DEPTH_FACTOR = 2;

// Reverse futility: a static evaluation this far above beta at low depth is a cut-off.
TARVIK_TUNABLE(REVERSE_FUTILITY_DEPTH, 8, 3, 12);
TARVIK_TUNABLE(REVERSE_FUTILITY_MARGIN, 80, 20, 200); // per ply
TARVIK_TUNABLE(IMPROVING_MARGIN, 40, 0, 120);

// Null move: reduction NULL_BASE + depth / NULL_DEPTH_DIVISOR, more when far above beta.
TARVIK_TUNABLE(NULL_MIN_DEPTH, 3, 1, 6);
TARVIK_TUNABLE(NULL_BASE, 3, 1, 6);
TARVIK_TUNABLE(NULL_DEPTH_DIVISOR, 4, 2, 8);
TARVIK_TUNABLE(NULL_EVAL_DIVISOR, 200, 50, 500);
TARVIK_TUNABLE(NULL_EVAL_MAX, 3, 0, 6);

// ProbCut: at this depth or more, a winning capture whose search, PROBCUT_REDUCTION plies
// shallower, beats beta by PROBCUT_MARGIN cuts the node.
TARVIK_TUNABLE(PROBCUT_MIN_DEPTH, 5, 3, 10);
TARVIK_TUNABLE(PROBCUT_REDUCTION, 4, 2, 6);
TARVIK_TUNABLE(PROBCUT_MARGIN, 100, 30, 300);

// Internal iterative reduction: a node this deep without a hash move searches one ply less.
TARVIK_TUNABLE(IIR_MIN_DEPTH, 4, 2, 10);

// Futility pruning of quiet moves near the leaves.
TARVIK_TUNABLE(FUTILITY_DEPTH, 6, 2, 12);
TARVIK_TUNABLE(FUTILITY_BASE, 80, 0, 250);
TARVIK_TUNABLE(FUTILITY_MARGIN, 80, 20, 200); // per ply

// Continuation pruning: at this depth or less (a ply less when improving), a quiet move that
// either continuation history holds below -CONTINUATION_PRUNE_MARGIN is not searched.
TARVIK_TUNABLE(CONTINUATION_PRUNE_DEPTH, 3, 1, 6);
TARVIK_TUNABLE(CONTINUATION_PRUNE_MARGIN, 0, 0, 4000);

// Late move pruning: quiet moves after this many at low depth are not searched.
TARVIK_TUNABLE(LMP_DEPTH, 8, 2, 12);
TARVIK_TUNABLE(LMP_BASE, 3, 1, 10);

// SEE pruning near the leaves, centipawns per ply (captures: per ply squared).
TARVIK_TUNABLE(SEE_PRUNE_DEPTH, 8, 2, 12);
TARVIK_TUNABLE(SEE_QUIET_MARGIN, 60, 10, 150);
TARVIK_TUNABLE(SEE_CAPTURE_MARGIN, 20, 5, 60);

// Late move reductions: LMR_BASE + ln(depth) ln(move number) / LMR_DIVISOR plies, both in
// hundredths.
TARVIK_TUNABLE(LMR_BASE, 75, 0, 200);
TARVIK_TUNABLE(LMR_DIVISOR, 225, 100, 500);
TARVIK_TUNABLE(LMR_MIN_DEPTH, 3, 1, 6);
TARVIK_TUNABLE(LMR_MIN_MOVES, 2, 1, 6); // moves searched in full before any is reduced
TARVIK_TUNABLE(LMR_HISTORY_DIVISOR, 6000, 1500, 24000); // side history credits per ply
// A node expected to fail high reduces its late moves this many plies more.
TARVIK_TUNABLE(CUT_NODE_REDUCTION, 1, 0, 3);

// Quiescence delta pruning: a capture that cannot bring the score near alpha is skipped.
TARVIK_TUNABLE(DELTA_MARGIN, 200, 50, 500);
// Quiescence: even exchanges are searched on this many plies, then only winning ones, so that a
// board full of queens that can take each other does not explode.
constexpr int QUIESCENCE_EVEN_TRADE_PLIES = 2;
// Quiescence in check: the evasions are searched on this many plies.
constexpr int QUIESCENCE_EVASION_PLIES = 6;

// Singular extensions: a hash move this deep whose alternatives, searched to half the depth,
// all fail below its score less SINGULAR_MARGIN per ply is extended by a ply.
TARVIK_TUNABLE(SINGULAR_MIN_DEPTH, 8, 4, 12);
TARVIK_TUNABLE(SINGULAR_TABLE_DEPTH_SLACK, 3, 1, 6); // the entry is at most this much shallower
TARVIK_TUNABLE(SINGULAR_MARGIN, 2, 1, 8);            // centipawns per ply
// Outside the principal variation, a hash move whose alternatives fall this far below the
// singular bound is extended by two plies, at most DOUBLE_EXTENSION_LIMIT times in a line.
TARVIK_TUNABLE(DOUBLE_EXTENSION_MARGIN, 20, 0, 100);
TARVIK_TUNABLE(DOUBLE_EXTENSION_LIMIT, 6, 0, 12);

// Scores beyond this are a table's win or loss, or a mate: no measure of the evaluation's error.
constexpr int DECISIVE_BOUND = TABLE_WIN_SCORE - MAX_PLY;

// History: credit depth^2 per cut-off, at most HISTORY_BONUS_MAX.
TARVIK_TUNABLE(HISTORY_BONUS_MAX, 1600, 200, 8000);

// --- Tables of moves ---

void update_pv(SearchThread& t, const Move& move) {
    const int p = t.pos.ply;
    t.pv[p][p] = move;
    for (int j = p + 1; j < t.pv_length[p + 1]; ++j)
        t.pv[p][j] = t.pv[p + 1][j];
    t.pv_length[p] = std::max(t.pv_length[p + 1], p + 1);
}

// The move's credits in its side's history and in the continuation rows of the last two moves.
void add_quiet_history(SearchThread& t, const Move& move, int bonus) {
    add_history(t.history[t.pos.side_to_move][move.from][move.to], bonus);
    const int piece = t.pos.board[move.from] - 1;
    const int to = history_square(move.to);
    for (int back = 1; back <= 2 && t.pos.ply - back >= 1; ++back)
        if (ContinuationRow* row = t.stack[t.pos.ply - back].continuation)
            add_history((*row)[piece][to], bonus);
}

// The moves tried at a node before the one that caused its cut-off.
struct TriedMoves {
    Move quiets[MAX_MOVES];
    int quiet_count = 0;
    Move noisy[MAX_MOVES]; // captures and promotions
    int noisy_count = 0;
};

int history_bonus(int depth) {
    return std::min(depth * depth, HISTORY_BONUS_MAX);
}

// A quiet move caused a cut-off: it becomes a killer and the counter-move, gains history, and
// the quiet moves tried before it lose as much.
void reward_quiet(SearchThread& t, const Move& best, const Move* tried, int tried_count,
                  int depth) {
    StackEntry& node = t.stack[t.pos.ply];
    if (!same_move_text(node.killers[0], best)) {
        node.killers[1] = node.killers[0];
        node.killers[0] = best;
    }
    const StackEntry& parent = t.stack[t.pos.ply - 1];
    if (t.pos.ply > 1 && parent.move.from != 0)
        t.counter_moves[parent.piece][parent.move.to] = best;
    const int bonus = history_bonus(depth);
    add_quiet_history(t, best, bonus);
    for (int i = 0; i < tried_count; ++i)
        add_quiet_history(t, tried[i], -bonus);
}

// A move caused a cut-off. A quiet one is rewarded as above; a capture or promotion gains its
// credit. Either way the captures and promotions tried before it lose as much.
void reward_cut(SearchThread& t, const Move& best, const TriedMoves& tried, int depth) {
    const int bonus = history_bonus(depth);
    if (is_quiet(best))
        reward_quiet(t, best, tried.quiets, tried.quiet_count, depth);
    else
        add_history(capture_credit(t, best), bonus);
    for (int i = 0; i < tried.noisy_count; ++i)
        add_history(capture_credit(t, tried.noisy[i]), -bonus);
}

int quiescence(SearchThread& t, int alpha, int beta, int qply);

// The captures and promotions of the thread's position, scored for picking.
void start_captures(MovePicker& picker, SearchThread& t, const Move& hash_move) {
    picker.list.count = 0;
    const SquareSet enemies = squares_of_side(t.sums, t.pos.side_to_move ^ 1);
    t.pos.captures_only = 1;
    generate_captures(t.pos, picker.list, squares_of_side(t.sums, t.pos.side_to_move) | enemies,
                      enemies);
    t.pos.captures_only = 0;
    score_captures(picker, t, hash_move);
}

// ProbCut: whether a capture that wins at least `probcut_beta - eval` by exchange reaches
// probcut_beta in quiescence and then in a search `depth` plies deep. Gives back the score of
// the first that does, else a score below probcut_beta.
int probcut(SearchThread& t, const Move& hash_move, int eval, int probcut_beta, int depth,
            bool cut_node) {
    MovePicker picker;
    start_captures(picker, t, hash_move);
    Move* move = nullptr;
    int order_score = 0;
    while (pick_move(picker, t, move, order_score)) {
        if (is_losing_capture_score(order_score))
            break; // the rest lose material too
        if (see(t.pos, *move, t.sums.kinds) < probcut_beta - eval)
            continue;
        if (!make_line_move(t, *move, false))
            continue;
        int score = -quiescence(t, -probcut_beta, -probcut_beta + 1, 0);
        if (score >= probcut_beta)
            score = -search_node(t, -probcut_beta, -probcut_beta + 1, depth, !cut_node);
        unmake_line_move(t, *move);
        if (t.stopped || score >= probcut_beta)
            return score;
    }
    return -INFINITE;
}

// Whether a search that leaves moves out skips `move` here: the singular extension's move, or at
// the root one already ranked.
bool is_excluded(const SearchThread& t, const StackEntry& node, const Move& move) {
    if (same_move_text(move, node.excluded))
        return true;
    if (t.pos.ply != 1)
        return false;
    for (int i = 0; i < t.root_excluded_count; ++i)
        if (same_move_text(move, t.root_excluded[i]))
            return true;
    return false;
}

// A long search tells which root move it is on.
void announce_root_move(const SearchThread& t, const Move& move, int number) {
    if (t.hooks.on_root_move != nullptr && read_clock(t) - t.time.start >= ROOT_MOVE_REPORT_SECONDS)
        t.hooks.on_root_move(move, number, t.root_depth);
}

} // namespace

int search_node(SearchThread& t, int alpha, int beta, int depth, bool cut_node) {
    const bool root = t.pos.ply == 1;
    const bool pv_node = beta - alpha > 1;
    t.pv_length[t.pos.ply] = t.pos.ply;
    if (root)
        t.root_pass_nodes = t.nodes;

    // Step 1: the horizon hands over to quiescence.
    // Checks extend within twice the iteration's depth: on a crowded board nearly every move
    // checks, and unbounded extensions would never reach the horizon.
    const bool in_check_now = t.stack[t.pos.ply].in_check;
    if (in_check_now && t.pos.ply < CHECK_EXTENSION_DEPTH_FACTOR * t.root_depth)
        ++depth;
    if (depth <= 0)
        return quiescence(t, alpha, beta, 0);

    // Step 2: a stopped search unwinds; the last ply ends the line.
    if (stop_now(t))
        return 0;
    if (t.pos.ply >= LAST_PLY)
        return corrected_evaluation(t);

    // Step 3: draws, and mate distance pruning.
    if (!root) {
        if (insufficient_material(t.sums) || is_repetition(t))
            return DRAW_SCORE;
        // The fifty-move rule draws unless the move that reached it mated.
        if (t.pos.halfmove_clock >= FIFTY_MOVE_PLIES)
            return in_check_now && first_legal_move(t.pos).from == 0 ? -MATE_SCORE + t.pos.ply
                                                                     : DRAW_SCORE;
        alpha = std::max(alpha, -MATE_SCORE + t.pos.ply);
        beta = std::min(beta, MATE_SCORE - t.pos.ply - 1);
        if (alpha >= beta)
            return alpha;
    }

    // Step 4: the transposition table (not in a search that leaves a move out: the entry is the
    // whole node's).
    StackEntry& node = t.stack[t.pos.ply];
    const bool excluding = node.excluded.from != 0 || (root && t.root_excluded_count > 0);
    const TTProbe hit = probe_table(*t.table, node.key, t.pos.ply);
    if (hit.found && !pv_node && !excluding && hit.depth >= depth &&
        (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
         (hit.bound == BOUND_UPPER && hit.score <= alpha)))
        return hit.score;

    // Step 4b: the endgame tables, for a position just reached by a capture or a pawn move (the
    // only ones the win/draw/loss tables answer for). A result that settles the window ends the
    // node; else a win is the least the node scores and a loss the most (only a mate is better
    // or worse), and the moves are searched within that.
    int table_floor = -INFINITE, table_cap = INFINITE;
    if (!root && !excluding && depth >= t.limits.tables.probe_depth && t.pos.halfmove_clock == 0 &&
        tablebase_pieces() > 0 && within_tables(t.pos, t.sums)) {
        const TableOutcome outcome = probe_outcome(t.pos, t.sums, t.limits.tables);
        if (outcome != TableOutcome::UNKNOWN) {
            ++t.table_hits;
            const int score = table_score(outcome, t.pos.ply);
            const Bound bound = outcome == TableOutcome::WIN    ? BOUND_LOWER
                                : outcome == TableOutcome::LOSS ? BOUND_UPPER
                                                                : BOUND_EXACT;
            if (bound == BOUND_EXACT || (bound == BOUND_LOWER && score >= beta) ||
                (bound == BOUND_UPPER && score <= alpha)) {
                store_table(*t.table, node.key, t.pos.ply, score,
                            std::min(depth + TABLE_DEPTH_BONUS, MODERN_MAX_DEPTH), bound, NO_MOVE);
                return score;
            }
            if (bound == BOUND_LOWER) {
                table_floor = score;
                alpha = std::max(alpha, score);
            } else {
                table_cap = score;
            }
        }
    }

    // Step 5: the corrected static evaluation, and whether it rose since the side's last move.
    const int raw_eval = in_check_now ? -INFINITE : static_evaluation(t);
    const int eval = in_check_now ? -INFINITE : corrected_eval(raw_eval, correction_entry(t));
    node.static_eval = eval;
    const bool improving =
        !in_check_now && t.pos.ply > 2 && eval > t.stack[t.pos.ply - 2].static_eval;
    t.stack[t.pos.ply + 1].killers[0] = t.stack[t.pos.ply + 1].killers[1] = NO_MOVE;

    if (!pv_node && !in_check_now && !excluding) {
        // Step 6: reverse futility pruning.
        if (depth <= REVERSE_FUTILITY_DEPTH && std::abs(beta) < MATE_BOUND &&
            eval - REVERSE_FUTILITY_MARGIN * depth + (improving ? IMPROVING_MARGIN : 0) >= beta)
            return eval;
        // Step 7: null move, not after another null move and not with only pawns.
        if (depth >= NULL_MIN_DEPTH && eval >= beta && std::abs(beta) < MATE_BOUND &&
            t.stack[t.pos.ply - 1].move.from != 0 &&
            has_non_pawn_material(t.sums, t.pos.side_to_move)) {
            const int reduction = NULL_BASE + depth / NULL_DEPTH_DIVISOR +
                                  std::min((eval - beta) / NULL_EVAL_DIVISOR, NULL_EVAL_MAX);
            const NullSave save = make_null_move(t);
            const int score = -search_node(t, -beta, -beta + 1, depth - 1 - reduction, !cut_node);
            unmake_null_move(t, save);
            if (t.stopped)
                return 0;
            if (score >= beta)
                return score >= MATE_BOUND ? beta : score;
        }
        // Step 7b: ProbCut, unless the table already knows the node stays below its bound.
        const int probcut_beta = beta + PROBCUT_MARGIN;
        if (depth >= PROBCUT_MIN_DEPTH && std::abs(beta) < MATE_BOUND &&
            !(hit.found && hit.depth >= depth - PROBCUT_REDUCTION && hit.score < probcut_beta)) {
            const int score =
                probcut(t, hit.move, eval, probcut_beta, depth - PROBCUT_REDUCTION, cut_node);
            if (t.stopped)
                return 0;
            if (score >= probcut_beta)
                return score;
        }
    }

    // Step 8: internal iterative reduction.
    if (depth >= IIR_MIN_DEPTH && hit.move.from == 0)
        --depth;

    // Step 8b: singular extension. The hash move is searched a ply deeper when every other move,
    // searched to half the depth, falls short of its score by a margin, two plies when they fall
    // far short; when even the others reach beta, the node is cut (multi-cut).
    int hash_move_extension = 0;
    if (!root && !excluding && depth >= SINGULAR_MIN_DEPTH && hit.move.from != 0 &&
        hit.bound != BOUND_UPPER && hit.depth >= depth - SINGULAR_TABLE_DEPTH_SLACK &&
        std::abs(hit.score) < MATE_BOUND) {
        const int singular_beta = hit.score - SINGULAR_MARGIN * depth;
        node.excluded = hit.move;
        const int score =
            search_node(t, singular_beta - 1, singular_beta, (depth - 1) / 2, cut_node);
        node.excluded = NO_MOVE;
        if (t.stopped)
            return 0;
        if (score < singular_beta)
            hash_move_extension = !pv_node && score < singular_beta - DOUBLE_EXTENSION_MARGIN &&
                                          t.double_extensions < DOUBLE_EXTENSION_LIMIT
                                      ? 2
                                      : 1;
        else if (singular_beta >= beta)
            return singular_beta;
    }

    // Step 9: order: the hash move first, the other moves generated only when it gives no
    // cut-off.
    StagedPicker staged;
    start_staged_moves(staged, t, hit.move);

    // Step 10: search the moves.
    const SquareSet answers = in_check_now ? check_answer_squares(t.pos) : 0;
    const int original_alpha = alpha;
    int best_score = table_floor;
    Move best_move = NO_MOVE;
    int legal = 0;
    TriedMoves tried;
    Move* move = nullptr;
    int order_score = 0;
    while (next_staged_move(staged, t, move, order_score)) {
        if (excluding && is_excluded(t, node, *move))
            continue;
        const bool quiet = is_quiet(*move);
        // Step 10a: pruning near the leaves, once a move that is not lost has been found.
        if (!root && !in_check_now && best_score > -MATE_BOUND) {
            if (quiet && depth <= LMP_DEPTH &&
                tried.quiet_count >= LMP_BASE + depth * depth / (improving ? 1 : 2)) {
                drop_quiet_moves(staged.picker);
                continue;
            }
            if (quiet && depth <= CONTINUATION_PRUNE_DEPTH - (improving ? 1 : 0) &&
                worst_continuation(t, *move) < -CONTINUATION_PRUNE_MARGIN)
                continue;
            // Futility: a quiet move cannot lift a hopeless evaluation to alpha, unless it
            // checks.
            if (quiet && depth <= FUTILITY_DEPTH &&
                eval + FUTILITY_BASE + FUTILITY_MARGIN * depth <= alpha &&
                !gives_check(t.pos, *move))
                continue;
            // A move cannot lose more than its piece: only a piece worth more than the margin
            // needs the exchange worked out.
            if (depth <= SEE_PRUNE_DEPTH && (quiet || is_losing_capture_score(order_score))) {
                const int margin =
                    quiet ? -SEE_QUIET_MARGIN * depth : -SEE_CAPTURE_MARGIN * depth * depth;
                if (SEE_VALUE[t.pos.board[move->from]] > -margin &&
                    see(t.pos, *move, t.sums.kinds) < margin)
                    continue;
            }
        }
        // In check, a move that cannot answer it is illegal: it is not made.
        if (in_check_now && !may_answer_check(t.pos, *move, answers))
            continue;
        const int history = quiet ? t.history[t.pos.side_to_move][move->from][move->to] : 0;
        const long long nodes_before = t.nodes;
        if (!make_line_move(t, *move, in_check_now))
            continue;
        ++legal;
        if (root)
            announce_root_move(t, *move, legal);

        // Step 10b: the first move with the full window, the others with a null window,
        // late quiet ones reduced, and searched again when they surprise.
        const int extension = same_move_text(*move, hit.move) ? hash_move_extension : 0;
        const int new_depth = depth - 1 + extension;
        const int double_extension = extension == 2 ? 1 : 0;
        t.double_extensions += double_extension;
        int score;
        if (legal == 1) {
            score = -search_node(t, -beta, -alpha, new_depth, !pv_node && !cut_node);
        } else {
            int reduction = 0;
            if (depth >= LMR_MIN_DEPTH && legal > LMR_MIN_MOVES + (pv_node ? 1 : 0) &&
                (quiet || is_losing_capture_score(order_score))) {
                reduction = t.reductions[std::min(depth, LMR_TABLE_SIZE - 1)]
                                        [std::min(legal, LMR_TABLE_SIZE - 1)];
                reduction -= history / LMR_HISTORY_DIVISOR;
                reduction += pv_node ? -1 : 0;
                reduction += improving ? 0 : 1;
                reduction += t.stack[t.pos.ply].in_check ? -1 : 0;
                reduction += cut_node ? CUT_NODE_REDUCTION : 0;
                reduction = std::clamp(reduction, 0, new_depth - 1);
            }
            // A reduced move's search expects to fail high: the move was thought bad.
            score = -search_node(t, -alpha - 1, -alpha, new_depth - reduction,
                                 reduction > 0 || !cut_node);
            if (score > alpha && reduction > 0)
                score = -search_node(t, -alpha - 1, -alpha, new_depth, !cut_node);
            if (score > alpha && score < beta)
                score = -search_node(t, -beta, -alpha, new_depth, false);
        }
        t.double_extensions -= double_extension;
        unmake_line_move(t, *move);
        if (t.stopped)
            return 0;

        // Step 10c: a better move; a cut-off ends the node.
        if (score > best_score) {
            best_score = score;
            if (score > alpha) {
                best_move = *move;
                alpha = score;
                update_pv(t, *move);
                if (root) {
                    t.root_best = *move;
                    t.root_best_score = score;
                    t.root_best_nodes = t.nodes - nodes_before;
                }
                if (score >= beta) {
                    reward_cut(t, *move, tried, depth);
                    break;
                }
            }
        }
        if (quiet && tried.quiet_count < MAX_MOVES)
            tried.quiets[tried.quiet_count++] = *move;
        else if (!quiet && tried.noisy_count < MAX_MOVES)
            tried.noisy[tried.noisy_count++] = *move;
    }

    // Step 11: mate or stalemate; with the one legal move left out, a fail low.
    if (legal == 0)
        return excluding ? alpha : in_check_now ? -MATE_SCORE + t.pos.ply : DRAW_SCORE;

    // Step 12: the table learns the result.
    best_score = std::min(best_score, table_cap);
    const Bound bound = best_score >= beta       ? BOUND_LOWER
                        : alpha > original_alpha ? BOUND_EXACT
                                                 : BOUND_UPPER;
    if (!excluding)
        store_table(*t.table, node.key, t.pos.ply, best_score, depth, bound, best_move);
    // Step 13: the correction learns how far a quiet result lay from the evaluation, when the
    // bound says on which side.
    if (!in_check_now && !excluding && (best_move.from == 0 || is_quiet(best_move)) &&
        std::abs(best_score) < DECISIVE_BOUND && !(bound == BOUND_LOWER && best_score <= eval) &&
        !(bound == BOUND_UPPER && best_score >= eval))
        learn_correction(correction_entry(t), best_score - raw_eval, depth);
    return best_score;
}

namespace {

int quiescence(SearchThread& t, int alpha, int beta, int qply) {
    t.pv_length[t.pos.ply] = t.pos.ply;
    // Step 1: a stopped search unwinds; the last ply ends the line.
    if (stop_now(t))
        return 0;
    if (t.pos.ply >= LAST_PLY)
        return corrected_evaluation(t);

    // Step 2: the transposition table.
    const bool pv_node = beta - alpha > 1;
    StackEntry& node = t.stack[t.pos.ply];
    const TTProbe hit = probe_table(*t.table, node.key, t.pos.ply);
    if (hit.found && !pv_node &&
        (hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
         (hit.bound == BOUND_UPPER && hit.score <= alpha)))
        return hit.score;

    // Step 3: stand pat, unless in check: then the evasions are searched, on a few plies of a
    // line only, so that captures that keep checking cannot go on without end.
    const bool in_check_now = node.in_check;
    if (in_check_now && qply >= QUIESCENCE_EVASION_PLIES)
        return corrected_evaluation(t);
    int best_score = -INFINITE;
    int stand_pat = -INFINITE;
    if (!in_check_now) {
        stand_pat = corrected_evaluation(t);
        if (stand_pat >= beta)
            return stand_pat;
        alpha = std::max(alpha, stand_pat);
        best_score = stand_pat;
    }

    // Step 4: captures and promotions (every move when in check).
    MovePicker picker;
    if (in_check_now) {
        picker.list.count = 0;
        generate_moves(t.pos, picker.list);
        score_moves(picker, t, hit.move);
    } else {
        start_captures(picker, t, hit.move);
    }

    // Step 5: search them; losing captures and hopeless ones are skipped, and in check the
    // moves that cannot answer it.
    const SquareSet answers = in_check_now ? check_answer_squares(t.pos) : 0;
    const int original_alpha = alpha;
    Move best_move = NO_MOVE;
    int legal = 0;
    Move* move = nullptr;
    int order_score = 0;
    while (pick_move(picker, t, move, order_score)) {
        if (!in_check_now) {
            if (is_losing_capture_score(order_score))
                break; // the rest lose material too
            const int gain = SEE_VALUE[static_cast<unsigned char>(move->captured)] +
                             (move->en_passant ? SEE_PAWN : 0);
            if (move->promotion == 0 && stand_pat + gain + DELTA_MARGIN <= alpha)
                continue;
            // A losing capture is skipped (the table's move comes first, with no exchange
            // test); past the first plies so is an even one.
            const int least_gain = qply < QUIESCENCE_EVEN_TRADE_PLIES ? 0 : 1;
            if (move->promotion == 0 && see(t.pos, *move, t.sums.kinds) < least_gain)
                continue;
        } else if (!may_answer_check(t.pos, *move, answers)) {
            continue;
        }
        if (!make_line_move(t, *move, in_check_now))
            continue;
        ++legal;
        const int score = -quiescence(t, -beta, -alpha, qply + 1);
        unmake_line_move(t, *move);
        if (t.stopped)
            return 0;
        if (score > best_score) {
            best_score = score;
            if (score > alpha) {
                best_move = *move;
                alpha = score;
                update_pv(t, *move);
                if (score >= beta)
                    break;
            }
        }
    }

    // Step 6: mated.
    if (in_check_now && legal == 0)
        return -MATE_SCORE + t.pos.ply;

    // Step 7.
    const Bound bound = best_score >= beta       ? BOUND_LOWER
                        : alpha > original_alpha ? BOUND_EXACT
                                                 : BOUND_UPPER;
    store_table(*t.table, node.key, t.pos.ply, best_score, 0, bound, best_move);
    return best_score;
}

} // namespace

// --- The late-move reductions ---

void init_reductions(SearchThread& t) {
    for (int d = 0; d < LMR_TABLE_SIZE; ++d)
        for (int m = 0; m < LMR_TABLE_SIZE; ++m)
            t.reductions[d][m] =
                d == 0 || m == 0 ? 0
                                 : static_cast<int>(LMR_BASE / 100.0 + std::log(d) * std::log(m) /
                                                                           (LMR_DIVISOR / 100.0));
}

} // namespace tarvik
