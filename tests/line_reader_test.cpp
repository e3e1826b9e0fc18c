// The line reader: lines cut out of raw reads, carriage returns, over-long lines, the poll and
// the start-up file as a source.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "io/line_reader.h"
#include "stdin_pipe.h"

using tarvik::BLOCKING;
using tarvik::LINE_SIZE;
using tarvik::LineReader;
using tarvik::POLLING;
using tarvik_test::StdinPipe;

namespace {

using Lines = std::vector<std::string>;

// Polls until the reader has taken in everything written so far, collecting the lines.
void poll_all(LineReader& reader, Lines& lines) {
    char line[LINE_SIZE];
    for (;;) {
        if (reader.read_line(POLLING, line) == 1)
            lines.emplace_back(line);
        else if (reader.input_available() == 0)
            return;
    }
}

// Blocking reads until the input ends.
Lines read_until_end(LineReader& reader) {
    Lines lines;
    char line[LINE_SIZE];
    while (reader.read_line(BLOCKING, line) == 1)
        lines.emplace_back(line);
    EXPECT_STREQ(line, "");
    return lines;
}

std::string repeat(int count, char c) {
    return std::string(static_cast<std::size_t>(count), c);
}

} // namespace

TEST(LineReader, TwoLinesOfOneReadNeedNoSecondRead) {
    for (tarvik::ReadMode mode : {BLOCKING, POLLING}) {
        SCOPED_TRACE(mode == BLOCKING ? "blocking" : "polling");
        StdinPipe input;
        LineReader reader;
        char line[LINE_SIZE];
        input.write("post\ngo\n");
        ASSERT_EQ(reader.read_line(mode, line), 1);
        EXPECT_STREQ(line, "post");
        // Bytes written now stay in the pipe while the buffered line is delivered.
        input.write("new\n");
        EXPECT_NE(reader.input_available(), 0);
        ASSERT_EQ(reader.read_line(mode, line), 1);
        EXPECT_STREQ(line, "go");
        EXPECT_EQ(input.bytes_waiting(), 4);
        ASSERT_EQ(reader.read_line(mode, line), 1);
        EXPECT_STREQ(line, "new");
    }
}

TEST(LineReader, PollingWaitsForTheRestOfALine) {
    StdinPipe input;
    LineReader reader;
    char line[LINE_SIZE];
    EXPECT_EQ(reader.input_available(), 0);
    EXPECT_EQ(reader.read_line(POLLING, line), 0);

    input.write("lev");
    EXPECT_NE(reader.input_available(), 0);
    EXPECT_EQ(reader.read_line(POLLING, line), 0);
    EXPECT_STREQ(line, "");
    // The partial line is buffered now; nothing is waiting until the rest comes.
    EXPECT_EQ(reader.input_available(), 0);
    EXPECT_EQ(reader.read_line(POLLING, line), 0);

    input.write("el 40 5 0\n");
    ASSERT_EQ(reader.read_line(POLLING, line), 1);
    EXPECT_STREQ(line, "level 40 5 0");
}

TEST(LineReader, BlockingWaitsForTheRestOfALine) {
    StdinPipe input;
    LineReader reader;
    std::thread writer([&input] {
        for (const char* part : {"le", "vel 40", " 5 0\n"}) {
            input.write(part);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    char line[LINE_SIZE];
    EXPECT_EQ(reader.read_line(BLOCKING, line), 1);
    writer.join();
    EXPECT_STREQ(line, "level 40 5 0");
}

struct ChunkCase {
    const char* name;
    std::vector<std::string> writes; // each one arrives in a read of its own when polling
    Lines lines;
};

// Every case is read twice: polled write by write, and blocking with all writes in one piece.
TEST(LineReader, CutsLinesOutOfReads) {
    const std::string longest = repeat(LINE_SIZE - 2, 'a'); // 510 characters still fit
    const std::vector<ChunkCase> cases = {
        {"split line", {"lev", "el 40 5 0\n"}, {"level 40 5 0"}},
        {"empty line", {"\n"}, {""}},
        {"CR LF", {"post\r\ngo\r\n"}, {"post", "go"}},
        {"CR ends a read, LF starts the next", {"post\r", "\ngo\n"}, {"post", "go"}},
        {"CR ends a read, text follows", {"a\r", "b\n"}, {"a b"}},
        {"only the first inner CR becomes a blank", {"a\rb\rc\n"}, {"a b\rc"}},
        {"inner CR, then CR LF over two reads", {"a\rb\r", "\n"}, {"a b"}},
        {"CR alone on a line", {"\r\n"}, {""}},
        {"longest line", {longest + "\ngo\n"}, {longest, "go"}},
        {"longest line with CR LF", {longest + "\r\ngo\n"}, {longest, "go"}},
        {"longest line with CR LF over two reads", {longest + "\r", "\ngo\n"}, {longest, "go"}},
        {"one character too long with CR LF", {longest + "a\r\ngo\n"}, {"go"}},
        {"longest line and a CR inside it", {longest + "\rb\ngo\n"}, {"go"}},
        {"one character too long", {longest + "a\ngo\n"}, {"go"}},
        {"several buffers long", {repeat(1500, 'x') + "\ngo\n"}, {"go"}},
        {"too long after a line", {"new\n" + repeat(600, 'b') + "\ngo\n"}, {"new", "go"}},
        {"too long over two writes", {repeat(300, 'c'), repeat(300, 'c') + "\ngo\n"}, {"go"}},
        {"too long, CRs inside", {repeat(600, '\r') + "\nquit\r\n"}, {"quit"}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StdinPipe input;
            LineReader reader;
            Lines lines;
            for (const std::string& chunk : c.writes) {
                input.write(chunk);
                poll_all(reader, lines);
            }
            EXPECT_EQ(lines, c.lines) << "polling";
        }
        {
            StdinPipe input;
            LineReader reader;
            std::string all;
            for (const std::string& chunk : c.writes)
                all += chunk;
            input.write(all);
            input.close_input();
            EXPECT_EQ(read_until_end(reader), c.lines) << "blocking";
        }
    }
}

// A larger buffer, as a UCI session takes after its first line: what was buffered moves along,
// lines beyond LINE_SIZE are delivered, the longest that fits too, and only a longer one is
// dropped, which take_dropped_line reports once. The default buffer reports its drops as well.
TEST(LineReader, LargerStorageReadsLongLines) {
    constexpr int SIZE = 4096;
    const std::string longest = repeat(SIZE - 2, 'p');
    StdinPipe input;
    LineReader reader;
    std::vector<char> storage(SIZE);
    std::vector<char> line(SIZE);
    input.write("uci\nisr");
    ASSERT_EQ(reader.read_line(BLOCKING, line.data()), 1);
    EXPECT_STREQ(line.data(), "uci");
    reader.set_storage(storage.data(), SIZE);
    input.write("eady\n" + repeat(1500, 'm') + "\n" + longest + "\n" + longest + "p\ngo\n");
    input.close_input();
    Lines lines;
    std::vector<bool> dropped;
    while (reader.read_line(BLOCKING, line.data()) == 1) {
        lines.emplace_back(line.data());
        dropped.push_back(reader.take_dropped_line());
    }
    EXPECT_EQ(lines, (Lines{"isready", repeat(1500, 'm'), longest, "go"}));
    EXPECT_EQ(dropped, (std::vector<bool>{false, false, false, true}));

    StdinPipe small_input;
    LineReader small_reader;
    small_input.write(repeat(LINE_SIZE - 1, 'a') + "\nnew\n");
    ASSERT_EQ(small_reader.read_line(BLOCKING, line.data()), 1);
    EXPECT_STREQ(line.data(), "new");
    EXPECT_TRUE(small_reader.take_dropped_line());
    EXPECT_FALSE(small_reader.take_dropped_line());
}

TEST(LineReader, EndOfStandardInput) {
    StdinPipe input;
    LineReader reader;
    char line[LINE_SIZE];
    input.write("quit\nunfinished");
    input.close_input();
    ASSERT_EQ(reader.read_line(BLOCKING, line), 1);
    EXPECT_STREQ(line, "quit");
    EXPECT_FALSE(reader.input_ended());
    // The last line counts without its line feed; every later call answers at once.
    ASSERT_EQ(reader.read_line(BLOCKING, line), 1);
    EXPECT_STREQ(line, "unfinished");
    EXPECT_EQ(reader.read_line(BLOCKING, line), -1);
    EXPECT_STREQ(line, "");
    EXPECT_TRUE(reader.input_ended());
    EXPECT_EQ(reader.read_line(BLOCKING, line), -1);
    EXPECT_EQ(reader.read_line(POLLING, line), 0);
    EXPECT_EQ(reader.input_available(), 0);
}

struct FileCase {
    const char* name;
    std::string content;
    Lines lines;
};

TEST(LineReader, FileSourceThenStandardInput) {
    const std::vector<FileCase> cases = {
        {"terminated lines", "xboard\nforce\n", {"xboard", "force"}},
        {"empty file", "", {}},
        {"empty lines", "\n\n", {"", ""}},
        {"unterminated last line", "force\nlevel 40 5 0", {"force", "level 40 5 0"}},
        {"CR LF, last line ends in CR", "force\r\nsd 1\r", {"force", "sd 1"}},
        {"over-long unterminated last line", "new\n" + repeat(600, 'a'), {"new"}},
        {"over-long line, then a line", repeat(600, 'a') + "\nnew", {"new"}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        StdinPipe input;
        LineReader reader;
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fputs(c.content.c_str(), file);
        std::fflush(file);
        std::rewind(file);
        reader.set_source(file);

        // The mode makes no difference for a file; its end reads as 0, not as end of input.
        input.write("post\n");
        Lines lines;
        char line[LINE_SIZE];
        int result;
        while ((result = reader.read_line(BLOCKING, line)) == 1)
            lines.emplace_back(line);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(input.bytes_waiting(), 5);

        // The file's last line does not run into the first line of standard input.
        ASSERT_EQ(reader.read_line(POLLING, line), 1);
        EXPECT_STREQ(line, "post");
    }
}
