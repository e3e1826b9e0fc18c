// The command interpreter and the protocol flags it owns.
#pragma once

namespace tarvik {

// --- Protocol flags ---
extern bool xboard_mode;       // input comes from a GUI; set at the end of start-up, never cleared
extern bool force_mode;        // only record moves, never think
extern int engine_side;        // colour the engine was last told to play: 0 White, 1 Black
extern bool post_thinking;     // print thinking lines and iteration summaries; on in every new game
extern bool whisper_thinking;  // also whisper the iteration summaries; survives new games
extern bool abort_search;      // the running search is abandoned and nothing is printed for it

// --- Operations ---
// Carries out one input line if it is a command: 1 carried out, 0 not a command, -1 "go".
// "quit" does not return.
int process_command(const char* line);
// Reads one waiting line without blocking and runs it as a command; called from inside the
// search. A command that would change the position ends the search instead and is kept for
// run_deferred_command.
void run_pending_command();
// Runs the command that ended the last search, if any; the main loop calls it after think.
void run_deferred_command();

} // namespace tarvik
