// The UCI protocol: spoken for the whole session when the first line of input is "uci".
#pragma once

#include "engine/command_table.h"
#include "engine/search_choice.h"

namespace tarvik {

constexpr const char* UCI_AUTHOR = "the Tarvik developers";

extern bool uci_mode; // the session speaks UCI; set once, by the first line

extern const CommandTable UCI_COMMANDS; // the UCI commands and what each does during a search

// Answers the opening "uci" and then runs the session's loop until "quit" or the end of input.
[[noreturn]] void run_uci();
// The search of a UCI "go" by the classic search (a move from an unfinished iteration gets a last
// "info" line) and by the modern one.
SearchResult classic_uci_move(const UciSearchRequest& request);
SearchResult modern_uci_move(const UciSearchRequest& request);
// Runs one line that the search's poll read during a UCI "go": "stop", "isready" and "quit"
// take effect at once; a command that needs the search to be over stops it and waits.
void run_uci_line_during_search(const char* line);

} // namespace tarvik
