// Reading the book file into its table of lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "io/data_files.h"

using namespace tarvik;

namespace {

using Lines = std::vector<std::string>;

// Clears the rows as well as the count, so text left by an earlier case cannot pass for a line
// that this one stored.
void clear_book() {
    std::memset(book_lines, 0, sizeof book_lines);
    book_line_count = 0;
}

// Copies the rows below book_line_count, each up to its terminating NUL, so a whole book can be
// compared with an expected list in one step.
Lines stored_lines() {
    Lines lines;
    for (int i = 0; i < book_line_count; ++i)
        lines.emplace_back(book_lines[i]);
    return lines;
}

// read_book takes a stdio stream, so the text goes through an anonymous temporary file that
// disappears when it is closed. A failed ASSERT leaves this helper, not the test that called it.
void read_text(const std::string& text) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    // Writing leaves the position at the end of the file; without going back to the start
    // read_book would find nothing.
    std::rewind(file);
    read_book(file);
    std::fclose(file);
}

class BookFile : public ::testing::Test {
  protected:
    void SetUp() override { clear_book(); }
};

struct BookCase {
    const char* name;
    std::string text;
    Lines lines;
};

TEST_F(BookFile, StoresLines) {
    const std::string line80 =
        "e2e4e7e5g1f3b8c6f1b5a7a6b5a4g8f6e1g1f8e7f1e1b7b5a4b3d7d6c2c3e8g8h2h3c6a5b3c2c7c5";
    ASSERT_EQ(line80.size(), 80U);
    // In the 100-character case the last 20 characters are dropped and do not become a line of
    // their own, so "d2d4" is still the second line. The Ctrl-Z literal is split in two because a
    // hex escape takes in all the hex digits after it, and "d2d4" consists of nothing else.
    const std::vector<BookCase> cases = {
        {"empty file", "", {}},
        {"two lines", "e2e4e7e5\nd2d4d7d5\n", {"e2e4e7e5", "d2d4d7d5"}},
        {"unterminated last line is not counted", "e2e4\ne7e5\nd2d4", {"e2e4", "e7e5"}},
        {"80 characters", line80 + "\nd2d4\n", {line80, "d2d4"}},
        {"100 characters are cut to 80",
         line80 + "d3d4e5d4c3d4c5d4b5b4" + "\nd2d4\n",
         {line80, "d2d4"}},
        {"CR LF", "e2e4e7e5\r\nd2d4d7d5\r\n", {"e2e4e7e5", "d2d4d7d5"}},
        {"CR LF after 80 characters", line80 + "\r\nc2c4\r\n", {line80, "c2c4"}},
        {"a CR inside a line stays", "e2e4\re7e5\n", {"e2e4\re7e5"}},
        {"empty lines count", "e2e4\n\n\nd2d4\n", {"e2e4", "", "", "d2d4"}},
        {"spaces are kept", " e2e4 \n", {" e2e4 "}},
        {"Ctrl-Z ends the file",
         "e2e4\n\x1a"
         "d2d4\n",
         {"e2e4"}},
    };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each case has to empty the book itself.
        clear_book();
        read_text(c.text);
        EXPECT_EQ(stored_lines(), c.lines);
    }
}

TEST_F(BookFile, KeepsTheFirst5000Lines) {
    std::string text;
    // Three lines more than the table holds: line5000 to line5002 must be dropped without
    // overwriting line4999.
    for (int i = 0; i < MAX_BOOK_LINES + 3; ++i)
        text += "line" + std::to_string(i) + "\n";
    read_text(text);
    ASSERT_EQ(book_line_count, MAX_BOOK_LINES);
    EXPECT_STREQ(book_lines[0], "line0");
    EXPECT_STREQ(book_lines[MAX_BOOK_LINES - 1], "line4999");
}

// load_book and the start-up file look in the working directory.
class BookLoad : public BookFile {
  protected:
    // The working directory belongs to the whole process, so the old one is saved before the
    // change. mkdtemp writes the final name into its argument, which is why the pattern is a local
    // array and not a string literal.
    void SetUp() override {
        BookFile::SetUp();
        char pattern[] = "/tmp/tarvik-book-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    // Leaves the directory before deleting it, so that later tests do not run in one that no
    // longer exists.
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }
    std::filesystem::path directory, previous;
};

TEST_F(BookLoad, EmptyFileLoads) {
    // Constructing the stream creates the file, and the temporary closes it at the end of the
    // statement, before load_book looks for it.
    std::ofstream(BOOK_FILE_NAME).flush();
    EXPECT_TRUE(load_book());
    EXPECT_EQ(book_line_count, 0);
}

TEST_F(BookLoad, FileIsRead) {
    std::ofstream(BOOK_FILE_NAME) << "e2e4e7e5\nd2d4\n";
    EXPECT_TRUE(load_book());
    EXPECT_EQ(stored_lines(), (Lines{"e2e4e7e5", "d2d4"}));
}

TEST_F(BookLoad, MissingFileLeavesTheBookEmpty) {
    EXPECT_FALSE(load_book());
    EXPECT_EQ(book_line_count, 0);
}

// A directory cannot be read as a file: it counts as missing, for the book and the start-up
// file alike, instead of failing at the first read.
TEST_F(BookLoad, DirectoryIsNoFile) {
    std::filesystem::create_directory(BOOK_FILE_NAME);
    std::filesystem::create_directory(STARTUP_FILE_NAME);
    EXPECT_FALSE(load_book());
    std::FILE* file = open_data_file(STARTUP_FILE_NAME);
    EXPECT_EQ(file, nullptr);
    if (file)
        std::fclose(file);
}

} // namespace
