// The two searches, each as the entries every caller searches through, and the one choice
// between them.
#include "engine/search_choice.h"

#include <initializer_list>
#include <strings.h>

#include "board/position.h"
#include "engine/analysis.h"
#include "engine/developer.h"
#include "engine/game.h"
#include "engine/modern_play.h"
#include "engine/strength.h"
#include "engine/tapered_report.h"
#include "engine/uci.h"

namespace tarvik {

namespace {

constexpr int CLASSIC_BENCH_DEPTH = 6;
constexpr int MODERN_BENCH_DEPTH = 13;

// The classic search keeps no tables between searches.
bool no_tables_to_ready() {
    return true;
}
void no_tables_to_empty() {}

constexpr EngineSearch CLASSIC{
    .name = "classic",
    .bench_depth = CLASSIC_BENCH_DEPTH,
    .game_move = classic_game_move,
    .uci_move = classic_uci_move,
    .analyse = classic_analysis,
    .ready_tables = no_tables_to_ready,
    .prepare_bench = no_tables_to_empty,
    .bench_search = classic_bench_search,
    .print_evaluation = print_classic_evaluation,
};

constexpr EngineSearch MODERN{
    .name = "modern",
    .bench_depth = MODERN_BENCH_DEPTH,
    .game_move = modern_game_move,
    .uci_move = modern_uci_move,
    .analyse = modern_analysis,
    .ready_tables = ready_modern_tables,
    .prepare_bench = prepare_modern_bench,
    .bench_search = modern_bench_search,
    .print_evaluation = print_tapered_evaluation,
};

const EngineSearch* chosen = &CLASSIC;

} // namespace

const EngineSearch& chosen_search() {
    return *chosen;
}

const EngineSearch& playing_search() {
    return strength_is_limited() ? MODERN : *chosen;
}

bool select_search(const char* name) {
    for (const EngineSearch* search : {&CLASSIC, &MODERN})
        if (strcasecmp(name, search->name) == 0) {
            chosen = search;
            return true;
        }
    return false;
}

bool set_chess960(bool on) {
    const bool playable = !on || is_modern(*chosen);
    if (chess960 && !(on && playable))
        new_game();
    chess960 = on && playable;
    return playable;
}

bool is_modern(const EngineSearch& search) {
    return &search == &MODERN;
}

} // namespace tarvik
