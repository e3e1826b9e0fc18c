// The search the engine plays with. The option Search chooses the classic or the modern one
// once, here; the xboard game, UCI "go", analysis, the bench and the eval command all search
// through the choice, each with the entry that speaks its protocol.
#pragma once

#include "search/search_api.h"
#include "search/time_manager.h"

namespace tarvik {

// What a UCI "go" asks for, in the terms of both searches.
struct UciSearchRequest {
    double allotment; // seconds the classic search plans with (also its hard limit)
    ClockState clock; // the GUI's clock, for the modern search's time manager
    int depth_limit;  // deepest iteration, 0 for none
    bool endless;     // "infinite" or no limit at all: only "stop" ends it
    // The modern search only (the classic one refuses a "go" that asks for them):
    long long nodes;        // positions to search at most, 0 for no limit
    int mate_moves;         // stop at a proved mate in this many moves, 0 for none
    const Move* root_moves; // "searchmoves", root_move_count legal moves; 0 of them: every move
    int root_move_count;
};

struct EngineSearch {
    const char* name; // "classic" or "modern", as the option shows it
    int bench_depth;  // the bench's depth when the command line gives none
    // The engine's move in an xboard game, within the clocks and `depth_limit` (0: none).
    SearchResult (*game_move)(int depth_limit);
    // The search of a UCI "go", its "info" lines sent.
    SearchResult (*uci_move)(const UciSearchRequest& request);
    // xboard analysis of the current position, until a command ends it.
    SearchResult (*analyse)(int depth_limit);
    // Gets the search's tables ready at the sizes asked for; false when memory is short.
    bool (*ready_tables)();
    // Before each bench position, not timed: every table emptied.
    void (*prepare_bench)();
    // One bench position to `depth` plies, nothing printed.
    SearchResult (*bench_search)(int depth);
    // The eval command: the evaluation's terms for the current position.
    void (*print_evaluation)();
};

// --- Operations ---
// The search chosen; the classic one until select_search says otherwise.
const EngineSearch& chosen_search();
// The search that plays a game move: the modern one at a limited strength, which only it has,
// else the chosen one.
const EngineSearch& playing_search();
// Whether `search` is the modern one, which alone answers what the classic one refuses.
bool is_modern(const EngineSearch& search);
// The option Search: "classic" or "modern" (in any case); false, nothing changed, for any other
// text.
bool select_search(const char* name);
// The game's rules as a protocol asks: Chess960 (true) or normal chess. Only the modern search
// plays Chess960: while the classic one is chosen, false and normal chess. Leaving Chess960
// starts a new game, whose castlings are normal chess's.
bool set_chess960(bool on);

} // namespace tarvik
