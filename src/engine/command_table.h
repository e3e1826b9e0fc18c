// A protocol's commands as a table: each row names its word, how the word is found in a line,
// what the command does when it arrives during a search, and its handler. One dispatcher finds
// the row and applies its "during a search" rule, for xboard and UCI alike.
#pragma once

namespace tarvik {

// How a row's word is found in a line.
enum class Match {
    EXACT,      // the whole line is the word
    WORD,       // the line starts with the word, then ends or goes on with a blank
    PREFIX,     // the line starts with the word (a word ending in a blank takes its arguments
                // right after it)
    FIRST_WORD, // the first word after any blanks and tabs is the word
};

// What a command does when it arrives during a search.
enum class DuringSearch {
    AT_ONCE,     // runs inside the search
    ENDS_SEARCH, // ends the search first (the protocol's way) and runs once it is over
    REFUSED,     // answered with the protocol's refusal; nothing changes
};

struct CommandRow {
    const char* word;
    Match match;
    DuringSearch during;
    // Runs the command; `arguments` is the text after the word ("" when there is none).
    // Returns 1, or the protocol's own result (xboard: -1 for "go").
    int (*run)(const char* line, const char* arguments);
    // When set: the line is this command only when its arguments pass, else it is no command.
    bool (*accepts)(const char* arguments) = nullptr;
    // When set and true: the command would be refused or do nothing now, so it runs at once and
    // a running search goes on.
    bool (*refused_now)(const char* arguments) = nullptr;
};

struct CommandTable {
    const CommandRow* rows;
    int count;
    // A command that ends the search: keep it for the end of the search and end the search.
    void (*end_search_for)(const char* line);
    // A command refused during a search: the protocol's answer.
    void (*refuse)(const char* line);
    // An ends-the-search command run outside a search (xboard: an analysis starts again).
    void (*before_changing)();
};

// The row of `table` whose word `line` matches, in table order, or nullptr; `arguments` gets
// the text after the word.
const CommandRow* find_command(const CommandTable& table, const char* line, const char*& arguments);
// Runs `line` through `table`: 0 when it is no command of the table, else the row's result (1
// when the rule for a running search took it instead of the handler).
int run_command(const CommandTable& table, const char* line, bool during_search);

} // namespace tarvik
