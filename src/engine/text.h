// The words and numbers of a command line, read the same way by both protocols and the command
// line.
#pragma once

namespace tarvik {

// Splits `text` in place into its blank- or tab-separated words: ends each word with a
// terminator and stores up to `capacity` word starts in `words`. Returns the number of words, or
// -1 when there are more than `capacity`.
int split_words(char* text, const char** words, int capacity);
// True when `line` starts with `word` and ends there or goes on with a blank (xboard commands).
bool is_word(const char* line, const char* word);
// True when the first word of `line`, after any blanks and tabs, is `word` (UCI commands).
bool first_word_is(const char* line, const char* word);
// Reads the whole of `text` as a decimal integer (an optional sign, digits, nothing after them)
// within min..max; false, with `value` unchanged, otherwise. Digits beyond the range of long read
// as its limit.
bool read_integer(const char* text, long min, long max, long& value);
// Reads the whole of `text` as a decimal number (as strtod reads it, nothing after it) within
// min..max; false, with `value` unchanged, otherwise.
bool read_number(const char* text, double min, double max, double& value);

} // namespace tarvik
