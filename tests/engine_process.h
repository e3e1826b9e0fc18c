// Runs the real engine binary as the interface would: in a scratch working directory, with
// protocol lines on its standard input, collecting its standard output and exit status.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarvik_test {

struct EngineRun {
    std::string output;   // everything the engine wrote to standard output
    std::string errors;   // everything it wrote to standard error (also passed on to ours)
    int exit_status = -1; // exit status, or -1 when it was killed (crash or time-out)
    bool timed_out = false;
};

struct EngineOptions {
    std::vector<std::string> arguments;                     // command-line arguments
    std::vector<std::pair<std::string, std::string>> files; // files put in the working directory
    std::vector<std::string> writes; // input, written in this many separate writes
    // Where set, write i waits until the engine has written await_lines[i].second lines starting
    // with await_lines[i].first, as a GUI waits for "bestmove" before its next "position".
    std::vector<std::pair<std::string, int>> await_lines;
    int pause_ms = 50; // pause between two writes
    // Where set, write i comes only after this many milliseconds (after its await_lines), as a
    // GUI that leaves the engine thinking for a while.
    std::vector<int> delays_ms;
    int timeout_seconds = 30;
    bool close_input = true; // close standard input after the last write
    // With close_input, the input stays open until the engine has written `close_after_count`
    // lines starting with `close_after` (a GUI waits for the move it asked for before it goes;
    // the end of input ends the engine at once).
    std::string close_after;
    int close_after_count = 1;
    long address_space_mb = 0; // a limit on the engine's memory (ulimit -v); 0: none
};

// Starts the engine in a fresh temporary directory and feeds it.
EngineRun run_engine(const EngineOptions& options);
// The same with one write of `input`.
EngineRun run_engine(const std::string& input);
// The lines of a text.
std::vector<std::string> lines_of(const std::string& text);
// How many lines of `text` start with `prefix`.
int lines_starting(const std::string& text, const std::string& prefix);

} // namespace tarvik_test
