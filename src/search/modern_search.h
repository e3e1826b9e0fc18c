// The modern search: iterative deepening with aspiration windows over a principal variation
// search with a transposition table, pruning and reductions, and quiescence with SEE. All of
// its state lives in a SearchThread; threads that search together share only the table and a
// SearchShared.
#pragma once

#include <atomic>

#include "board/position.h"
#include "board/zobrist.h"
#include "eval/accumulator.h"
#include "eval/tapered_eval.h"
#include "search/correction.h"
#include "search/history.h"
#include "search/search_api.h"
#include "search/tablebase.h"
#include "search/time_manager.h"
#include "search/transposition.h"

namespace tarvik {

constexpr int MODERN_MAX_DEPTH = MAX_PLY - 8; // deepest iteration, plies
constexpr int LMR_TABLE_SIZE = 64;            // rows (depth) and columns (move number)
constexpr int MAX_REPETITION_KEYS = MAX_GAME_POSITIONS + MAX_PLY;

// What the search keeps for each ply of its line (the root is ply 1).
struct StackEntry {
    Key key;         // the position's key
    Key extras;      // the castling and en-passant part of it
    Move move;       // the move made from this position, NO_MOVE for a null move
    int piece;       // the piece that made it
    int static_eval; // the evaluation of the position, when not in check
    bool in_check;   // the side to move is in check
    Move killers[2]; // quiet moves that caused cut-offs at this ply
    Move excluded;   // the move a singular-extension search leaves out here, else NO_MOVE
    // The continuation row of `move` (its piece and target), null for a null move or none yet.
    ContinuationRow* continuation;
};

// What the threads of one search share besides the table. The main thread reads the input and
// the clock and reports; the helpers only search, until the search ends.
struct SearchShared {
    // The search ends: the main thread's has, or a helper finished the deepest iteration asked for.
    std::atomic<bool> stop{false};
    std::atomic<long long> helper_nodes{0};      // nodes the helpers searched, added at their polls
    std::atomic<long long> helper_table_hits{0}; // the helpers' table probes, likewise
    // The deepest iteration the search asks for, 0 for none; the helpers go on past it (a helper
    // of the other parity would idle otherwise), and the first to finish it ends the search. Set
    // before the helpers start, read-only while they search.
    int goal_depth = 0;
};

struct SearchThread {
    Position pos;                        // the position searched: the root, then the line
    PieceSums sums;                      // the pieces of `pos`, kept along the line
    EvalState eval;                      // the evaluation's tables and cache
    NetworkLine network_line;            // the network's accumulators, used with limits.network
    TranspositionTable* table = nullptr; // set for the duration of a search
    SearchLimits limits{};
    SearchHooks hooks{};
    TimeManager time{};
    SearchShared* shared = nullptr; // set for a search with helpers, else null
    int helper = 0; // 0: the main thread; else a helper's number from 1 (no hooks, no clock)
    long long nodes = 0;
    long long published_nodes = 0; // of a helper's nodes, those added to shared->helper_nodes
    long long table_hits = 0;      // Syzygy probes that answered
    long long published_table_hits = 0;
    // What the tables say of the root, set by the caller before the search; UNKNOWN when they
    // say nothing. The root's scores are reported as this outcome's unless they are mates.
    TableOutcome root_outcome = TableOutcome::UNKNOWN;
    int seldepth = 0;
    int root_depth = 0;
    int poll_countdown = 0;
    bool stopped = false;
    Move root_best{}; // best root move of the running iteration, NO_MOVE until one is found
    int root_best_score = 0;
    long long root_pass_nodes = 0; // `nodes` when the root's latest search began
    long long root_best_nodes = 0; // of that search's nodes, those root_best took
    int double_extensions = 0;     // moves of the line searched that were extended by two plies
    // Root moves left out: first the root_kept_out the limits do not search, then those already
    // ranked while the iteration ranks the next best one.
    Move root_excluded[MAX_MOVES];
    int root_kept_out = 0;
    int root_excluded_count = 0;
    int history[2][BOARD_CELLS][BOARD_CELLS]; // quiet move credits by side, from, to
    Move counter_moves[17][BOARD_CELLS];      // reply to the previous move, by its piece and target
    // Quiet move credits after an earlier move, by its piece (less one) and target.
    ContinuationRow continuation[HISTORY_PIECES][HISTORY_SQUARES];
    CaptureHistory capture_history; // capture and promotion credits
    CorrectionTable correction;     // the evaluation's corrections by side and pawns
    StackEntry stack[MAX_PLY + 2];
    // Keys (without castling and en passant) of the game's positions and then of the line:
    // entry game_key_count + ply - 1 is the position at `ply`.
    Key repetition_keys[MAX_REPETITION_KEYS];
    int game_key_count = 0;
    Move pv[MAX_PLY + 1][MAX_PLY + 1]; // row p: the best line from ply p, from column p on
    int pv_length[MAX_PLY + 1];
    int reductions[LMR_TABLE_SIZE][LMR_TABLE_SIZE]; // late-move reductions by depth and move
};

// --- Operations ---
// Moves to the mate a score announces, negative when the side to move is mated; 0 for a score
// that is no mate.
int mate_moves(int score);
// Empties the thread's tables of moves (histories, counter-moves, killers): a new game.
void clear_search_thread(SearchThread& t);
// The null-window search at `beta` of t.pos to `depth` plies with `excluded` left out of its
// moves, as a singular extension searches a node; the best line found is in t.pv[1]. The table's
// entry for t.pos is left as it was.
int search_excluding(SearchThread& t, TranspositionTable& table, const Move& excluded, int beta,
                     int depth);
// Searches t.pos within `limits`, reporting through `hooks`, with `table`; t.pos is the same
// afterwards. Reads the game record for repetitions. With t.shared set, the thread also stops
// when it says so; a helper uses neither hooks nor clock, and says so itself when it finishes
// shared->goal_depth.
SearchResult search_position(SearchThread& t, TranspositionTable& table, const SearchLimits& limits,
                             const SearchHooks& hooks);

} // namespace tarvik
