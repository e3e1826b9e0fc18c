// The command interpreter and the protocol flags it owns.
#pragma once

#include "board/types.h"
#include "engine/command_table.h"

namespace tarvik {

// --- Protocol flags ---
extern bool xboard_mode;      // input comes from a GUI; set at the end of start-up, never cleared
extern bool force_mode;       // only record moves, never think
extern int engine_side;       // side the engine was last told to play: WHITE or BLACK
extern bool post_thinking;    // print thinking lines and iteration summaries; on in every new game
extern bool whisper_thinking; // also whisper the iteration summaries; survives new games
extern int protocol_version;  // xboard protocol: 1 until "protover N" with N >= 2
extern bool position_changed; // a command changed the position or left analysis; the loop clears it
extern bool
    ponder_enabled; // "hard": think on the opponent's time (modern search); "easy" clears it
// While the engine ponders: the reply it expects, played on its board; NO_MOVE otherwise.
extern Move pondered_reply;
extern bool ponder_hit; // the opponent played the pondered reply: the search is the engine's own

extern const CommandTable XBOARD_COMMANDS; // the xboard commands and what each does during a search

// --- Operations ---
// Carries out one input line if it is a command (through XBOARD_COMMANDS): 1 carried out, 0 not
// a command, -1 "go". "quit" does not return.
int process_command(const char* line);
// The search's input hook: when a line is waiting, runs it (run_pending_command).
void poll_input();
// Reads one waiting line without blocking and runs it as a command; called from inside the
// search. A command that would change the position ends the search instead and is kept for
// take_deferred_command; a ping waits for answer_pending_pings.
void run_pending_command();
// Runs a line read while the engine ponders: the pondered reply turns the search into the
// engine's own, a command that leaves pondering running runs, any other line ends the search and
// is kept for take_deferred_command.
void run_line_while_pondering(const char* line);
// Keeps `line` to be run once the search has ended (UCI commands that stop the search).
void defer_line(const char* line);
// True while a command waits for the end of the search.
bool command_deferred();
// Copies the command kept while the last search ran into `line` (the reader's line capacity)
// and forgets it; false when there is none.
bool take_deferred_command(char* line);
// After a search that a command ended: answers the pings read during it, then runs that command
// (a move, during analysis) as the main loop would.
void run_deferred_command();
// Answers, in order, the pings that arrived during the engine's search: "pong N".
void answer_pending_pings();

} // namespace tarvik
