// The command tables and docs/protocol.md list the same commands: every command the document
// describes has a row, and every row a line in the document.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/command_table.h"
#include "engine/commands.h"
#include "engine/uci.h"

namespace {

using namespace tarvik;

using Words = std::set<std::string>;

// The first word of every command named in the first cell of the command table's rows (a
// backticked name at the start of the cell or after ", "), from the line that starts with
// `heading` up to the next heading.
Words documented(const std::string& heading) {
    const std::string path = std::string(TARVIK_SOURCE_DIR) + "/docs/protocol.md";
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    Words words;
    bool inside = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(heading, 0) == 0) {
            inside = true;
            continue;
        }
        if (inside && line.rfind("#", 0) == 0)
            break;
        if (!inside || line.rfind("| `", 0) != 0)
            continue;
        // The first cell ends at the first " | " (a "\|" inside it is an escaped bar).
        const std::string cell = line.substr(2, line.find(" | ", 2) - 2);
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos)
                break;
            if (open == 0 || cell.compare(open - 2, 2, ", ") == 0) {
                std::istringstream name(cell.substr(open + 1, close - open - 1));
                std::string word;
                name >> word;
                words.insert(word);
            }
            open = cell.find('`', close + 1);
        }
    }
    return words;
}

Words in_table(const CommandTable& table) {
    Words words;
    for (int i = 0; i < table.count; ++i) {
        std::istringstream name(table.rows[i].word);
        std::string word;
        name >> word;
        words.insert(word);
    }
    return words;
}

TEST(CommandTables, XboardTableAndDocumentAgree) {
    Words table = in_table(XBOARD_COMMANDS);
    // "usermove MOVE" is a move, which the main loop plays when no command takes the line.
    table.insert("usermove");
    EXPECT_EQ(documented("### Commands"), table);
}

TEST(CommandTables, UciTableAndDocumentAgree) {
    EXPECT_EQ(documented("## UCI"), in_table(UCI_COMMANDS));
}

} // namespace
