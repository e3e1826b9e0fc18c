// The tuner's input: positions with game results in an EPD-like text form, and the weight
// counts of each position as the tapered evaluation gives them.
//
// One position a line: the first four FEN fields, then `c9 "RESULT";` with RESULT 1-0, 0-1 or
// 1/2-1/2 (the game's result, White's point of view). Blank lines and lines starting with # are
// skipped. Any other line is an error reported with its line number.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tarvik {

// One weight's net count in a position: White's count minus Black's.
struct TuningEntry {
    std::uint16_t index;
    std::int16_t count;
};

// A position as the tuner sees it: its result and the slice of entries that describe it.
struct TuningPosition {
    float result;   // 1 White won, 0.5 draw, 0 Black won
    float mg_share; // phase / PHASE_MAX
    float eg_share; // (1 - mg_share) * scale / SCALE_NORMAL
    std::uint32_t first;
    std::uint32_t count;
};

struct TuningSet {
    std::vector<TuningPosition> positions;
    std::vector<TuningEntry> entries;
};

// Reads one line of the format into `fen` and `result`. Returns nullptr when it holds a
// position, "" for a line to skip, or the reason it cannot be read.
const char* parse_tuning_line(const char* line, std::string& fen, float& result);
// parse_tuning_line for a line that must also hold the search's score, `ce SCORE;` in
// centipawns for the side to move, as the network's training reads it.
const char* parse_scored_line(const char* line, std::string& fen, int& score, float& result);
// Reads `file` line by line: each line too long for LINE_CAPACITY or whose `take_line(line)`
// gives a reason stops it, with "line N: reason" in `error` and false.
constexpr int LINE_CAPACITY = 512; // characters of one input line, terminator included
template <typename TakeLine>
bool read_data_lines(std::FILE* file, std::string& error, TakeLine take_line) {
    char line[LINE_CAPACITY];
    for (long number = 1; std::fgets(line, sizeof line, file) != nullptr; ++number) {
        const char* why = std::strchr(line, '\n') == nullptr && !std::feof(file)
                              ? "longer than 510 characters"
                              : take_line(line);
        if (why != nullptr) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}
// Sets up each position of `file`, counts its weights and appends it to `set`. Returns false,
// with "line N: reason" in `error`, at the first line that cannot be read or set up.
bool read_tuning_file(std::FILE* file, TuningSet& set, std::string& error);

} // namespace tarvik
