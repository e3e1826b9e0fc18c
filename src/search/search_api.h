// What a search is given and what it hands back, in no protocol's terms: limits in, reports and
// a result out, and hooks through which it looks at the input, reads the clock and tells of its
// progress. The engine fills these and formats whatever the search reports.
#pragma once

#include "board/types.h"

namespace tarvik {

constexpr int DEFAULT_TABLE_PROBE_DEPTH = 1; // plies
constexpr int MAX_TABLE_PROBE_DEPTH = 100;

// How the modern search uses the Syzygy tables, when any are loaded (search/tablebase.h).
struct TableRules {
    int probe_depth = DEFAULT_TABLE_PROBE_DEPTH; // nodes this many plies from the horizon or more
    bool fifty_move_rule = true;                 // cursed wins and blessed losses count as draws
};
struct Network;

// How long and how deep a search may go.
struct SearchLimits {
    double allotment_seconds = 0; // the time the search plans with, as the clock rules give it
                                  // (zero or less: only the first iteration runs)
    double hard_seconds = 0;      // no iteration, however shallow, runs past it
    int max_depth = 0;            // deepest iteration, in plies
    // The modern search only:
    int lines = 1;           // root moves each iteration ranks, best first, and reports
    long long max_nodes = 0; // the search stops at its first poll past these, 0: no limit
    int mate_moves = 0;      // the search stops once it proves a mate in this many moves, 0: never
    // The root moves searched, root_move_count of them (each legal); 0: every legal move. The
    // caller keeps them unchanged until the search returns.
    const Move* root_moves = nullptr;
    int root_move_count = 0;
    TableRules tables{};
    // The network the search evaluates with, null for the tapered evaluation; read-only until
    // the search returns.
    const Network* network = nullptr;
};

// A new best root move or a finished iteration.
struct SearchReport {
    int depth;      // iteration depth in plies
    int score;      // centipawns for the side to move, or a mate score
    long nodes;     // positions searched so far
    double seconds; // time since the search began (iteration reports)
    const Move* pv; // the principal variation, pv_length moves
    int pv_length;
    // Filled by the modern search only (0 from the classic one):
    int seldepth = 0;   // deepest ply reached
    int hashfull = 0;   // permille of the transposition table in use
    int mate_moves = 0; // moves to the mate the score announces, negative when mated; 0 for none
    int line = 0;       // with limits.lines above 1: the line's rank from 1, else 0
    long long table_hits = 0; // Syzygy probes that answered
};

// Called by the search; a null hook is skipped (a null clock reads 0).
struct SearchHooks {
    void (*poll_input)();                      // look at the input now (every POLL_INTERVAL calls)
    void (*on_new_best)(const SearchReport&);  // a root move became the best of its iteration
    void (*on_iteration)(const SearchReport&); // an iteration finished
    double (*clock_seconds)();                 // the session's clock, in seconds
    // The modern search, past ROOT_MOVE_REPORT_SECONDS: a root move's search begins; `number`
    // counts the root moves of the iteration from 1.
    void (*on_root_move)(const Move& move, int number, int depth) = nullptr;
};

constexpr double ROOT_MOVE_REPORT_SECONDS = 1.0;

// What the root search saw of the game's end, for the side to move.
enum class RootEnding {
    NONE,
    MATED,      // no legal move and in check
    STALEMATE,  // no legal move, not in check
    MATES_NEXT, // an iteration searched to its end found a mate with the next move
};

constexpr int MAX_RESULT_PV = 100; // moves of the adopted line a result keeps
constexpr int MAX_ROOT_LINES = 8;  // root moves a search ranks at most

// One of the root moves an iteration ranked, with its score.
struct RootLine {
    Move move;
    int score;
};

// What the search chose.
struct SearchResult {
    Move move = NO_MOVE;      // NO_MOVE when abandoned or when there is no legal move
    int depth = 0;            // the adopted iteration (whose best move `move` is), 0 if none
    int score = 0;            // that iteration's score
    Move pv[MAX_RESULT_PV];   // that iteration's principal variation, pv_length moves
    int pv_length = 0;        //
    long nodes = 0;           // positions searched
    long long table_hits = 0; // Syzygy probes that answered
    bool abandoned = false;   // request_abandon ended it: nothing of it is to be used
    bool unfinished = false;  // stopped inside an iteration: `move` is an earlier one's
    RootEnding ending = RootEnding::NONE;
    double seconds = 0;      // time the search took
    double seconds_left = 0; // of the allotment, what was left when the last iteration began
    // With limits.lines above 1: the best root moves of the last iteration that ranked them all,
    // best first (line_count is 0 when none did).
    RootLine lines[MAX_ROOT_LINES];
    int line_count = 0;
};

// --- Stop and abandon flags, owned by the search; the engine's hooks and commands set them. ---
extern bool search_stop;    // the search ends its iteration and keeps its best move so far
extern bool search_abandon; // the search ends at once and its result is not used
// The modern search keeps to no time limit until a "ponderhit" lowers it: the clock then counts
// from the search's start, the time spent pondering included.
extern bool search_pondering;

// The search stops soon and returns its best move so far ("?", "stop", the clock).
inline void request_stop() {
    search_stop = true;
}
// The search stops soon and its result is not used (a command changes the position).
inline void request_abandon() {
    search_abandon = true;
}
// Both flags down; every search starts with it.
inline void clear_search_requests() {
    search_stop = false;
    search_abandon = false;
}
inline bool stop_requested() {
    return search_stop;
}
inline bool abandon_requested() {
    return search_abandon;
}
inline void set_pondering(bool on) {
    search_pondering = on;
}
inline bool pondering() {
    return search_pondering;
}

} // namespace tarvik
