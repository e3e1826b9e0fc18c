// The one dispatcher of both protocols' command tables.
#include "engine/command_table.h"

#include <cstring>

#include "engine/text.h"

namespace tarvik {

namespace {

bool matches(const CommandRow& row, const char* line) {
    switch (row.match) {
    case Match::EXACT:
        return std::strcmp(line, row.word) == 0;
    case Match::WORD:
        return is_word(line, row.word);
    case Match::PREFIX:
        return std::strncmp(line, row.word, std::strlen(row.word)) == 0;
    case Match::FIRST_WORD:
        return first_word_is(line, row.word);
    }
    return false;
}

// The text after the word: right after a word that ends in a blank, else one character after
// the word, or "" when the line ends before that.
const char* arguments_of(const CommandRow& row, const char* line) {
    // The returned pointer lies inside `line` or is an empty literal, so it is good only while the
    // line is. With "sd " the line "sd 6" gives "6" at offset 3; with "ping" the line "ping 7"
    // skips the blank and gives "7" at offset 5.
    const std::size_t length = std::strlen(row.word);
    if (row.match == Match::FIRST_WORD || row.match == Match::EXACT)
        return "";
    if (length > 0 && row.word[length - 1] == ' ')
        return line + length;
    return std::strlen(line) > length ? line + length + 1 : "";
}

} // namespace

const CommandRow* find_command(const CommandTable& table, const char* line,
                               const char*& arguments) {
    // The first match wins, so a narrower row must stand before a wider one: "variant normal"
    // before "variant".
    for (int i = 0; i < table.count; ++i) {
        if (matches(table.rows[i], line)) {
            arguments = arguments_of(table.rows[i], line);
            return &table.rows[i];
        }
    }
    return nullptr;
}

int run_command(const CommandTable& table, const char* line, bool during_search) {
    const char* arguments = "";
    const CommandRow* row = find_command(table, line, arguments);
    if (row == nullptr)
        return 0;
    if (during_search && row->during == DuringSearch::REFUSED) {
        table.refuse(line);
        return 1;
    }
    // A failed test ends the dispatch with 0; later rows are not tried for the same line.
    if (row->accepts != nullptr && !row->accepts(arguments))
        return 0;
    // Asked outside a search too: a command that would do nothing then skips before_changing, and
    // its handler still runs to give the answer.
    const bool refused_now = row->refused_now != nullptr && row->refused_now(arguments);
    if (row->during == DuringSearch::ENDS_SEARCH && !refused_now) {
        if (during_search) {
            table.end_search_for(line);
            return 1;
        }
        if (table.before_changing != nullptr)
            table.before_changing();
    }
    return row->run(line, arguments);
}

} // namespace tarvik
