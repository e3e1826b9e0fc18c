// The modern search's iterative deepening: each depth searched within an aspiration window, the
// root moves ranked for several lines, and the result and reports built from the iterations.
#include "search/modern_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "search/modern_limits.h"
#include "search/modern_line.h"
#include "search/modern_node.h"
#include "search/modern_ordering.h"
#include "search/tunable.h"

namespace tarvik {

namespace {

// A search that only a stop (or its node count) ends stops deepening once an iteration proves
// a mate and its depth passes the mate's distance by this many plies: the next ones repeat it.
constexpr int PROVED_MATE_MARGIN_PLIES = 10;

// Aspiration windows, centipawns.
TARVIK_TUNABLE(ASPIRATION_MIN_DEPTH, 5, 2, 10);
TARVIK_TUNABLE(ASPIRATION_WINDOW, 20, 5, 80);

// A root score as reported: the tables' outcome of the root, unless the search proved a mate.
int root_score(const SearchThread& t, int score) {
    if (t.root_outcome == TableOutcome::UNKNOWN || mate_moves(score) != 0)
        return score;
    return table_score(t.root_outcome, 1);
}

// The game's positions since the last capture or pawn move, before the current one.
void collect_game_keys(SearchThread& t) {
    t.game_key_count = 0;
    // The newest snapshot is the current position; a full record no longer is.
    if (position_count == 0 || position_count >= MAX_GAME_POSITIONS)
        return;
    const int newest = position_count - 1;
    const int oldest = std::max(0, newest - std::min(t.pos.halfmove_clock, MAX_GAME_POSITIONS - 1));
    for (int k = oldest; k < newest; ++k) {
        const int side = (newest - k) % 2 == 0 ? t.pos.side_to_move : t.pos.side_to_move ^ 1;
        t.repetition_keys[t.game_key_count++] = placement_key(position_history[k], side);
    }
}

int aspiration_search(SearchThread& t, int depth, int previous) {
    int window = ASPIRATION_WINDOW;
    int alpha = -INFINITE, beta = INFINITE;
    if (depth >= ASPIRATION_MIN_DEPTH) {
        alpha = std::max(previous - window, -INFINITE);
        beta = std::min(previous + window, INFINITE);
    }
    for (;;) {
        const int score = search_node(t, alpha, beta, depth, false);
        if (t.stopped)
            return score;
        if (score <= alpha) {
            beta = (alpha + beta) / 2;
            alpha = std::max(score - window, -INFINITE);
        } else if (score >= beta) {
            beta = std::min(score + window, INFINITE);
        } else {
            return score;
        }
        window += window;
    }
}

// Half of the helpers search only the odd depths and half only the even ones, so that the table
// holds results a ply deeper than the main thread's iteration when it gets there.
bool helper_skips(const SearchThread& t, int depth) {
    return t.helper != 0 && (depth + t.helper) % 2 != 0;
}

SearchReport make_report(const SearchThread& t, int depth, int score, int line) {
    SearchReport report{};
    report.line = line;
    report.depth = depth;
    report.seldepth = t.seldepth;
    report.score = root_score(t, score);
    report.mate_moves = mate_moves(score);
    report.nodes = static_cast<long>(total_nodes(t));
    report.table_hits = total_table_hits(t);
    report.seconds = read_clock(t) - t.time.start;
    report.pv = &t.pv[1][1];
    report.pv_length = t.pv_length[1] - 1;
    report.hashfull = table_fill_permille(*t.table);
    return report;
}

// The root moves the limits do not search: every generated move not among limits.root_moves.
void keep_out_root_moves(SearchThread& t) {
    t.root_kept_out = 0;
    if (t.limits.root_move_count > 0) {
        MoveList list;
        generate_moves(t.pos, list);
        const Move* listed = t.limits.root_moves;
        for (int i = 0; i < list.count; ++i)
            if (std::none_of(listed, listed + t.limits.root_move_count,
                             [&](const Move& m) { return same_move_text(m, list.moves[i]); }))
                t.root_excluded[t.root_kept_out++] = list.moves[i];
    }
    t.root_excluded_count = t.root_kept_out;
}

// The move to play when the first iteration stops before any root move was searched to its end.
Move first_root_move(SearchThread& t) {
    return t.limits.root_move_count > 0 ? t.limits.root_moves[0] : first_legal_move(t.pos);
}

// Whether the mate an iteration found ends the search: one the limits ask for, or one proved in
// a search that only a stop, a "ponderhit" or its node count ends.
bool mate_settles(const SearchThread& t, int depth, int score) {
    const int moves = mate_moves(score);
    if (moves == 0)
        return false;
    if (moves > 0 && moves <= t.limits.mate_moves)
        return true;
    const bool endless = t.limits.max_depth == 0 &&
                         (t.limits.allotment_seconds >= NO_TIME_LIMIT_SECONDS || time_held_back(t));
    return endless && depth >= MATE_SCORE - std::abs(score) + PROVED_MATE_MARGIN_PLIES;
}

void start_search(SearchThread& t, TranspositionTable& table, const SearchLimits& limits,
                  const SearchHooks& hooks) {
    t.table = &table;
    t.limits = limits;
    t.hooks = hooks;
    t.nodes = 0;
    t.published_nodes = 0;
    t.table_hits = 0;
    t.published_table_hits = 0;
    t.stopped = false;
    t.poll_countdown = POLL_NODES;
    if (!t.helper)
        clear_search_requests();
    start_time(t.time, limits, read_clock(t));
    init_reductions(t);
    sum_pieces(t.pos, t.sums);
    if (limits.network != nullptr)
        refresh_accumulator(*limits.network, t.pos, t.network_line.at[t.pos.ply]);
    t.pos.captures_only = 0;
    collect_game_keys(t);
    keep_out_root_moves(t);
    start_line(t);
    for (StackEntry& entry : t.stack) {
        entry.killers[0] = entry.killers[1] = entry.excluded = NO_MOVE;
        entry.continuation = nullptr;
    }
    t.stack[0].move = NO_MOVE;
    t.stack[0].static_eval = 0;
}

} // namespace

int mate_moves(int score) {
    if (std::abs(score) <= MATE_BOUND)
        return 0;
    return score > 0 ? (MATE_SCORE - score + 1) / 2 : -(MATE_SCORE + score) / 2;
}

void clear_search_thread(SearchThread& t) {
    clear_eval_state(t.eval);
    std::memset(t.history, 0, sizeof t.history);
    std::memset(t.continuation, 0, sizeof t.continuation);
    std::memset(t.capture_history, 0, sizeof t.capture_history);
    std::memset(t.correction, 0, sizeof t.correction);
    for (auto& row : t.counter_moves)
        for (Move& m : row)
            m = NO_MOVE;
    for (StackEntry& entry : t.stack)
        entry.killers[0] = entry.killers[1] = entry.excluded = NO_MOVE;
}

int search_excluding(SearchThread& t, TranspositionTable& table, const Move& excluded, int beta,
                     int depth) {
    const int saved_ply = t.pos.ply;
    t.pos.ply = 1;
    start_search(t, table, {NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, depth}, SearchHooks{});
    t.root_depth = depth;
    t.stack[1].excluded = excluded;
    const int score = search_node(t, beta - 1, beta, depth, false);
    t.stack[1].excluded = NO_MOVE;
    t.pos.ply = saved_ply;
    return score;
}

// After an iteration: ranks the root moves after its best one, each searched with those before
// it left out, reporting each line, and keeps the first MAX_ROOT_LINES in result.lines. A move
// never ranks above one before it: the searches differ in the table they find, and a later one
// may score a little higher; it then ties. A dead draw scores every move as a draw. False,
// result.lines as they were, when the search stopped.
bool rank_root_moves(SearchThread& t, int depth, bool drawn, SearchResult& result) {
    RootLine lines[MAX_ROOT_LINES];
    lines[0] = {result.move, result.score};
    RootLine last = lines[0];
    int count = 1;
    while (count < t.limits.lines) {
        t.root_excluded[t.root_excluded_count++] = last.move;
        t.root_best = NO_MOVE;
        search_node(t, -INFINITE, INFINITE, depth, false);
        if (t.stopped || t.root_best.from == 0)
            break;
        last = {t.root_best, drawn ? DRAW_SCORE : std::min(t.root_best_score, last.score)};
        if (count < MAX_ROOT_LINES)
            lines[count] = last;
        ++count;
        if (t.hooks.on_iteration != nullptr)
            t.hooks.on_iteration(make_report(t, depth, last.score, count));
    }
    t.root_excluded_count = t.root_kept_out;
    if (t.stopped)
        return false;
    result.line_count = std::min(count, MAX_ROOT_LINES);
    std::copy(lines, lines + result.line_count, result.lines);
    return true;
}

// True, with the result marked as not to be used, when a command abandoned the search; only the
// main thread's result is read.
bool abandoned(const SearchThread& t, SearchResult& result) {
    if (t.helper || !abandon_requested())
        return false;
    result.abandoned = true;
    result.move = NO_MOVE;
    return true;
}

SearchResult search_position(SearchThread& t, TranspositionTable& table, const SearchLimits& limits,
                             const SearchHooks& hooks) {
    const int saved_ply = t.pos.ply;
    t.pos.ply = 1;
    start_search(t, table, limits, hooks);
    const int max_depth =
        limits.max_depth > 0 ? std::min(limits.max_depth, MODERN_MAX_DEPTH) : MODERN_MAX_DEPTH;
    const bool drawn = insufficient_material(t.sums);
    SearchResult result;
    int score = 0;
    for (int depth = 1; depth <= max_depth; ++depth) {
        if (helper_skips(t, depth))
            continue;
        t.root_depth = depth;
        t.seldepth = 0;
        t.root_best = NO_MOVE;
        t.root_best_score = 0;
        score = aspiration_search(t, depth, score);
        if (abandoned(t, result))
            break;
        const bool changed = !same_move_text(t.root_best, result.move);
        if (t.stopped) {
            // A root move searched to its end in the unfinished iteration is played; a first
            // iteration stopped before any gives the first legal move.
            result.unfinished = true;
            if (t.root_best.from == 0 && result.move.from == 0)
                t.root_best = first_root_move(t);
            if (t.root_best.from != 0 && !same_move_text(t.root_best, result.move)) {
                result.move = t.root_best;
                result.score = root_score(t, t.root_best_score);
                result.pv[0] = t.root_best;
                result.pv_length = 1;
            }
            break;
        }
        // No legal move: mate or stalemate. A dead draw is a draw whatever the depth: the first
        // move found is played at once.
        if (t.root_best.from == 0) {
            result.score = score;
            result.ending = score < 0 ? RootEnding::MATED : RootEnding::STALEMATE;
            break;
        }
        result.move = t.root_best;
        result.score = drawn ? DRAW_SCORE : root_score(t, t.root_best_score);
        result.depth = depth;
        result.pv_length = std::min(t.pv_length[1] - 1, MAX_RESULT_PV);
        std::copy(&t.pv[1][1], &t.pv[1][1] + result.pv_length, result.pv);
        result.ending = result.score == MATE_SCORE - 2 ? RootEnding::MATES_NEXT : RootEnding::NONE;
        if (hooks.on_iteration != nullptr)
            hooks.on_iteration(make_report(t, depth, result.score, limits.lines > 1 ? 1 : 0));
        const long long pass_nodes = std::max(t.nodes - t.root_pass_nodes, 1LL);
        note_iteration(t.time, changed, static_cast<double>(t.root_best_nodes) / pass_nodes,
                       result.score);
        if (limits.lines > 1 && !rank_root_moves(t, depth, drawn, result)) {
            abandoned(t, result);
            break;
        }
        if (drawn || (!time_held_back(t) && soft_limit_passed(t.time, read_clock(t))) ||
            mate_settles(t, depth, result.score))
            break;
        // A helper that has finished the depth the search asks for ends it.
        if (t.helper && t.shared->goal_depth > 0 && depth >= t.shared->goal_depth) {
            t.shared->stop.store(true, std::memory_order_relaxed);
            break;
        }
    }
    if (t.helper)
        helper_stops(t);
    result.nodes = static_cast<long>(t.nodes);
    result.table_hits = t.table_hits;
    result.seconds = read_clock(t) - t.time.start;
    t.pos.ply = saved_ply;
    return result;
}

} // namespace tarvik
