// The engine side of the modern search: it owns the one table and the search threads, installs
// the hooks that poll the input and print the thinking, and turns the protocols' clocks into
// limits.
#include "engine/modern_play.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "board/notation.h"
#include "board/position.h"
#include "engine/analysis.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/history.h"
#include "engine/network_option.h"
#include "engine/parse_move.h"
#include "engine/strength.h"
#include "engine/tablebase_option.h"
#include "engine/uci.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/modern_ordering.h"
#include "search/modern_search.h"
#include "search/repetition.h"
#include "search/search_pool.h"
#include "search/tablebase.h"
#include "search/think.h"
#include "search/transposition.h"

namespace tarvik {

namespace {

constexpr int LINE_CAPACITY = 2048;
constexpr int XBOARD_MATE_SCORE = 100000; // xboard shows 100000 + N as a mate in N
constexpr double CENTISECONDS = 100.0;
constexpr double MILLISECONDS = 1000.0;
// The chances "wdl" shows, per mille: a logistic curve of the score for a win, WDL_DRAW_CP
// lower, and its mirror for a loss; the draw is the rest.
constexpr double WDL_DRAW_CP = 100;
constexpr double WDL_SCALE_CP = 60;
constexpr double PER_MILLE = 1000;

// Everything the modern search needs that lives from one search to the next.
struct ModernEngine {
    int hash_megabytes = DEFAULT_HASH_MB; // as asked for; the table follows at the next search
    int table_megabytes = 0;              // as allocated
    int thread_count = 1;                 // as asked for; the pool follows with the table
    long move_overhead_ms = DEFAULT_MOVE_OVERHEAD_MS;
    int multipv = 1;
    bool show_wdl = false;
    TranspositionTable table;
    SearchPool pool;           // after the table: its helpers are joined before the table goes
    Move last_reported_move{}; // first move of the running search's last reported line
};

ModernEngine modern; // the engine's one instance

// Appends the principal variation to `out`, each move written through `format`.
int append_pv(char* out, int used, const SearchReport& report, const char* format) {
    for (int i = 0; i < report.pv_length && used < LINE_CAPACITY - MOVE_TEXT_LENGTH - 2; ++i) {
        char text[MOVE_TEXT_LENGTH];
        format_interface_move(report.pv[i], text);
        used +=
            std::snprintf(out + used, static_cast<std::size_t>(LINE_CAPACITY - used), format, text);
    }
    return used;
}

// Per mille of the score's chances for a win, a draw and a loss.
void wdl(const SearchReport& r, int& win, int& draw, int& loss) {
    if (r.mate_moves != 0) {
        win = r.mate_moves > 0 ? static_cast<int>(PER_MILLE) : 0;
        loss = static_cast<int>(PER_MILLE) - win;
        draw = 0;
        return;
    }
    const auto chance = [](double cp) {
        return std::lround(PER_MILLE / (1 + std::exp((WDL_DRAW_CP - cp) / WDL_SCALE_CP)));
    };
    win = static_cast<int>(chance(r.score));
    loss = static_cast<int>(chance(-r.score));
    draw = static_cast<int>(PER_MILLE) - win - loss;
}

void send_uci_report(const SearchReport& r) {
    char line[LINE_CAPACITY];
    const long long ms = std::llround(r.seconds * MILLISECONDS);
    const long long nps = ms > 0 ? r.nodes * 1000LL / ms : 0;
    int used = std::snprintf(line, sizeof line, "info depth %d seldepth %d", r.depth, r.seldepth);
    if (modern.multipv > 1)
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                              " multipv %d", std::max(r.line, 1));
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " score %s %d",
                          r.mate_moves != 0 ? "mate" : "cp",
                          r.mate_moves != 0 ? r.mate_moves : r.score);
    if (modern.show_wdl) {
        int win = 0, draw = 0, loss = 0;
        wdl(r, win, draw, loss);
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                              " wdl %d %d %d", win, draw, loss);
    }
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                          " nodes %ld nps %lld hashfull %d", r.nodes, nps, r.hashfull);
    // Only with tables loaded, so that a session without them reads as it always did.
    if (tablebase_pieces() > 0)
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                              " tbhits %lld", r.table_hits);
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " time %lld%s",
                          ms, r.pv_length > 0 ? " pv" : "");
    append_pv(line, used, r, " %s");
    send("%s\n", line);
}

void send_xboard_report(const SearchReport& r) {
    int score = r.score;
    if (r.mate_moves != 0)
        score =
            r.mate_moves > 0 ? XBOARD_MATE_SCORE + r.mate_moves : -XBOARD_MATE_SCORE + r.mate_moves;
    char line[LINE_CAPACITY];
    // The thinking lines of both searches have one shape: every move followed by a blank.
    const int used = std::snprintf(line, sizeof line, "%d %d %.0f %ld ", r.depth, score,
                                   r.seconds * CENTISECONDS, r.nodes);
    append_pv(line, used, r, "%s ");
    send("%s\n", line);
}

void report_iteration(const SearchReport& report) {
    // A limited strength ranks more lines than the GUI asked to see.
    if (report.line > modern.multipv)
        return;
    if (report.line <= 1)
        modern.last_reported_move = report.pv_length > 0 ? report.pv[0] : NO_MOVE;
    // The analysis status line reads these.
    nodes = report.nodes;
    iteration_depth = report.depth;
    // The search tests for draws only above its horizon, so quiescence may go on past a drawn
    // position; a GUI ends a line at a threefold repetition or the fifty-move rule, and so does
    // the line shown.
    SearchReport shown = report;
    shown.pv_length = line_up_to_draw(report.pv, report.pv_length, game_start_board());
    if (uci_mode)
        send_uci_report(shown);
    else if (post_thinking || analysis_mode)
        send_xboard_report(shown);
}

// A long UCI search names the root move it is on.
void report_root_move(const Move& move, int number, int depth) {
    if (!uci_mode)
        return;
    char text[MOVE_TEXT_LENGTH];
    format_move(move, text);
    send("info depth %d currmove %s currmovenumber %d\n", depth, text, number);
}

constexpr SearchHooks MODERN_HOOKS{poll_input, nullptr, report_iteration, clock_seconds,
                                   report_root_move};

} // namespace

bool set_hash_megabytes(long megabytes) {
    if (megabytes < 1 || megabytes > MAX_HASH_MB)
        return false;
    modern.hash_megabytes = static_cast<int>(megabytes);
    return true;
}

bool set_thread_count(long threads) {
    if (threads < 1 || threads > MAX_SEARCH_THREADS)
        return false;
    modern.thread_count = static_cast<int>(threads);
    return true;
}

bool set_multipv(long lines) {
    if (lines < 1 || lines > MAX_MULTIPV)
        return false;
    modern.multipv = static_cast<int>(lines);
    return true;
}

int multipv() {
    return modern.multipv;
}

void set_show_wdl(bool on) {
    modern.show_wdl = on;
}

bool set_move_overhead(long milliseconds) {
    if (milliseconds < 0 || milliseconds > MAX_MOVE_OVERHEAD_MS)
        return false;
    modern.move_overhead_ms = milliseconds;
    return true;
}

// The table and threads exist once the modern search is selected, so that a classic session
// never pays for them. A new size or thread count is taken up when it is set, never under a
// running search, and every thread's tables and the shared table start empty, as in a new game.
// A size that cannot be had leaves the table as it was (or, when there is none yet, the default
// size).
bool ready_modern_tables() {
    bool ready = true;
    if (search_thread_count(modern.pool) != modern.thread_count) {
        const int threads = set_search_threads(modern.pool, modern.thread_count);
        clear_table(modern.table);
        ready = threads == modern.thread_count;
        modern.thread_count = threads;
    }
    if (modern.table_megabytes == modern.hash_megabytes)
        return ready;
    if (resize_table(modern.table, modern.hash_megabytes)) {
        modern.table_megabytes = modern.hash_megabytes;
        clear_search_pool(modern.pool);
        return ready;
    }
    if (modern.table_megabytes == 0 && resize_table(modern.table, DEFAULT_HASH_MB))
        modern.table_megabytes = DEFAULT_HASH_MB;
    modern.hash_megabytes = modern.table_megabytes;
    return false;
}

int modern_table_megabytes() {
    return modern.table_megabytes;
}

int modern_thread_count() {
    return modern.thread_count;
}

void clear_modern_tables() {
    clear_table(modern.table);
    clear_search_pool(modern.pool);
}

SearchLimits modern_limits(ClockState clock, int depth_limit) {
    clock.overhead_ms = modern.move_overhead_ms;
    SearchLimits limits = plan_time(clock);
    limits.max_depth = depth_limit;
    limits.lines = modern.multipv;
    limits.tables = syzygy_rules();
    return limits;
}

ClockState xboard_clock_state() {
    ClockState clock;
    if (fixed_move_seconds > 0) {
        clock.move_time_ms = std::llround(fixed_move_seconds * MILLISECONDS);
        return clock;
    }
    // A clock at or below zero gives the least thinking time; a negative one must not read as
    // "no clock".
    clock.time_left_ms = std::max(0LL, std::llround(engine_clock * MILLISECONDS));
    clock.increment_ms = std::llround(increment * MILLISECONDS);
    if (moves_per_control > 0) {
        // The engine's own moves since the start of the record, within the current control.
        const long played = recorded_plies() / 2 % moves_per_control;
        clock.moves_to_go = static_cast<int>(moves_per_control - played);
    }
    return clock;
}

namespace {

// The search's last words in UCI. A root without a move gets the line that says why "bestmove
// 0000" follows. A move played that the last line did not show (one found in an unfinished
// iteration, or a limited strength's choice) gets a line of its own, so the GUI sees what is
// played; one from an unfinished first iteration is shown at depth 1.
void report_played_move(const SearchResult& result) {
    if (!uci_mode || result.abandoned)
        return;
    if (result.ending == RootEnding::MATED || result.ending == RootEnding::STALEMATE) {
        send("info depth 1 score %s\n", result.ending == RootEnding::MATED ? "mate 0" : "cp 0");
        return;
    }
    if (result.move.from == 0 || same_move_text(modern.last_reported_move, result.move))
        return;
    SearchReport report;
    report.depth = std::max(result.depth, 1);
    report.score = result.score;
    report.mate_moves = mate_moves(result.score);
    report.nodes = result.nodes;
    report.table_hits = result.table_hits;
    report.seconds = result.seconds;
    report.pv = &result.move;
    report.pv_length = 1;
    report.hashfull = table_fill_permille(modern.table);
    send_uci_report(report);
}

SearchResult run_modern_search(SearchLimits limits, const Network* network) {
    ready_modern_tables();
    modern.last_reported_move = NO_MOVE;
    limits.network = network;
    return search_with_pool(modern.pool, position, modern.table, limits, MODERN_HOOKS);
}

} // namespace

SearchResult modern_search(const SearchLimits& limits) {
    const SearchResult result = run_modern_search(limits, search_network());
    report_played_move(result);
    return result;
}

SearchResult modern_move(const SearchLimits& limits) {
    if (!strength_is_limited())
        return modern_search(limits);
    // The levels were measured with the tapered evaluation: they keep it whatever Evaluation says.
    SearchResult result = run_modern_search(level_limits(limits), nullptr);
    const RootLine chosen = level_move(result);
    if (!same_move_text(chosen.move, result.move)) {
        result.move = chosen.move;
        result.score = chosen.score;
        result.pv[0] = chosen.move;
        result.pv_length = 1;
    }
    report_played_move(result);
    return result;
}

void prepare_modern_bench() {
    ready_modern_tables();
    clear_modern_tables();
}

SearchResult modern_bench_search(int depth) {
    SearchLimits limits{NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, depth};
    limits.network = search_network();
    const SearchHooks hooks{nullptr, nullptr, nullptr, nullptr};
    return search_with_pool(modern.pool, position, modern.table, limits, hooks);
}

} // namespace tarvik
