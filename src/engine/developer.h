// Developer commands: perft, divide, the evaluation term by term, and the bench.
#pragma once

#include "search/search_api.h"

namespace tarvik {

// Prints the perft count of the current position to `depth` (with divide, the count below each
// root move first), the time in milliseconds and the leaves per second.
void run_perft(int depth, bool divide);
// Prints the static evaluation of the current position term by term, as the chosen search sees
// it; the classic evaluation's terms.
void print_evaluation();
void print_classic_evaluation();
// The bench: fixed positions searched to `depth` by the selected search (each modern search
// with empty tables); prints nodes and time per position and in all.
int run_bench(int depth);
// One bench position searched by the classic search to `depth`, nothing printed.
SearchResult classic_bench_search(int depth);
// Command-line perft: `depth` plies from `fen` (the initial position when null).
int run_perft_command(int depth, const char* fen);

} // namespace tarvik
