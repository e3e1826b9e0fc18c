// Command-line text: words and numbers.
#include "engine/text.h"

#include <cstdlib>
#include <cstring>

namespace tarvik {

namespace {

constexpr const char* BLANKS = " \t";

} // namespace

int split_words(char* text, const char** words, int capacity) {
    int count = 0;
    for (char* word = std::strtok(text, BLANKS); word != nullptr;
         word = std::strtok(nullptr, BLANKS)) {
        if (count == capacity)
            return -1;
        words[count++] = word;
    }
    return count;
}

bool is_word(const char* line, const char* word) {
    const std::size_t length = std::strlen(word);
    return std::strncmp(line, word, length) == 0 && (line[length] == 0 || line[length] == ' ');
}

bool first_word_is(const char* line, const char* word) {
    line += std::strspn(line, BLANKS);
    const std::size_t length = std::strlen(word);
    return std::strncmp(line, word, length) == 0 &&
           (line[length] == 0 || line[length] == ' ' || line[length] == '\t');
}

bool read_integer(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || read < min || read > max)
        return false;
    value = read;
    return true;
}

bool read_number(const char* text, double min, double max, double& value) {
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text || *end != 0 || read < min || read > max)
        return false;
    value = read;
    return true;
}

} // namespace tarvik
