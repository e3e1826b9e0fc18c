// The search's reports to the interface, in the formats of the protocol the session speaks;
// each caller of the search installs the pair it needs as its hooks.
#pragma once

#include "search/search_api.h"

namespace tarvik {

// The engine's own xboard search, a new best root move: the thinking line (depth, score,
// centiseconds, nodes, variation) from iteration 4 on when posting.
void report_xboard_best(const SearchReport& report);
// The engine's own xboard search, a finished iteration: the summary from iteration 4 on when
// posting, whispered too when whispering is on.
void report_xboard_iteration(const SearchReport& report);
// Analysis: every new best move and every finished iteration as a thinking line.
void report_analysis(const SearchReport& report);
// UCI: every new best move and every finished iteration as an "info" line.
void report_uci(const SearchReport& report);
// UCI, a book move chosen instead of a search: "info string book move" and an "info" line with
// the evaluation of the position after the move. Installs the evaluation tables.
void report_uci_book_move(const Move& move);
// UCI, a search stopped inside an iteration that kept the move of an earlier one: one last
// "info" line with that iteration's depth, score and line, and the nodes and time of the search.
void report_uci_unfinished(const SearchResult& result);

} // namespace tarvik
