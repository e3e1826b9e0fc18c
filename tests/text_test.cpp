// The text module: words and numbers with their ranges, as both protocols read them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text.h"

namespace {

using namespace tarvik;

// Runs the text helpers on tables of accepted and refused input. A number must fill the whole text
// and lie in its range, or the caller's value stays as it was; the word helpers differ in which
// blanks they accept.
TEST(Text, IntegersWithinTheirRange) {
    struct Case {
        const char* text;
        long min, max;
        bool read;
        long value;
    } cases[] = {
        {"12", 1, 30, true, 12}, {"-7", LONG_MIN, LONG_MAX, true, -7},
        {"+3", 0, 9, true, 3},   {"0", 1, 30, false, 0},
        {"31", 1, 30, false, 0}, {"", 0, 9, false, 0},
        {"5 ", 0, 9, false, 0},  {"5x", 0, 9, false, 0},
        {" 5", 0, 9, true, 5},   {"x", 0, 9, false, 0},
        {"1.5", 0, 9, false, 0}, {"99999999999999999999", 0, LONG_MAX, true, LONG_MAX},
    };
    for (const Case& c : cases) {
        // Refused rows expect this 0 back, so storing 31 for the range 1 to 30 would fail. The
        // twenty-digit text overflows a long and is expected as LONG_MAX, which its range admits.
        long value = 0;
        EXPECT_EQ(read_integer(c.text, c.min, c.max, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text << ": unchanged when refused";
    }
}

TEST(Text, NumbersWithinTheirRange) {
    struct Case {
        const char* text;
        bool read;
        double value;
    } cases[] = {{"2.5", true, 2.5}, {"-1", false, 0}, {"1e2", true, 100},
                 {"", false, 0},     {"3s", false, 0}, {"0", true, 0}};
    for (const Case& c : cases) {
        double value = 0;
        EXPECT_EQ(read_number(c.text, 0, 1000, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(Text, Words) {
    EXPECT_TRUE(is_word("ping 5", "ping"));
    EXPECT_TRUE(is_word("ping", "ping"));
    EXPECT_FALSE(is_word("pingo", "ping"));
    // is_word wants the word at the very start, followed by a space or the end; first_word_is
    // below skips leading spaces and takes a tab too.
    EXPECT_FALSE(is_word(" ping", "ping"));
    EXPECT_FALSE(is_word("ping\t5", "ping"));
    EXPECT_TRUE(first_word_is("  go\tdepth 3", "go"));
    EXPECT_FALSE(first_word_is("gone", "go"));
    EXPECT_FALSE(first_word_is("", "go"));

    char text[] = " position\tstartpos  moves e2e4 ";
    const char* words[4];
    ASSERT_EQ(split_words(text, words, 4), 4);
    EXPECT_EQ(std::vector<std::string>(words, words + 4),
              (std::vector<std::string>{"position", "startpos", "moves", "e2e4"}));
    char more[] = "a b c";
    // Three words for two places give -1, not a shortened list.
    EXPECT_EQ(split_words(more, words, 2), -1) << "more words than room";
}

} // namespace
