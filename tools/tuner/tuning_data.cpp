// Reading the tuner's input and turning each position into its weight counts.
#include "tuning_data.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/tapered_eval.h"

namespace tarvik {

namespace {

constexpr int FEN_FIELDS = 4;

struct ResultText {
    const char* text;
    float result;
};
constexpr ResultText RESULTS[] = {{"\"1-0\";", 1.0f}, {"\"0-1\";", 0.0f}, {"\"1/2-1/2\";", 0.5f}};
constexpr long SCORE_LIMIT = 100000; // centipawns: a larger score is a typing error

// The line's position and result, and with `score` given its search score, which it must have.
const char* parse_line(const char* line, std::string& fen, float& result, int* score) {
    const char* at = line;
    while (*at == ' ' || *at == '\t')
        ++at;
    if (*at == '\0' || *at == '\n' || *at == '\r' || *at == '#')
        return "";
    fen.clear();
    for (int field = 0; field < FEN_FIELDS; ++field) {
        const char* end = at;
        while (*end != '\0' && *end != ' ' && *end != '\n' && *end != '\r')
            ++end;
        if (end == at)
            return "fewer than four FEN fields";
        fen.append(at, end).push_back(' ');
        at = end;
        while (*at == ' ')
            ++at;
    }
    fen += "0 1";
    // A search score (`ce SCORE;`, written for the network's training) is no concern of the fit.
    if (std::strncmp(at, "ce ", 3) == 0) {
        const char* end = std::strchr(at, ';');
        if (end == nullptr)
            return "expected ce SCORE; to end with a semicolon";
        if (score != nullptr) {
            char* number_end = nullptr;
            const long value = std::strtol(at + 3, &number_end, 10);
            if (number_end != end || value < -SCORE_LIMIT || value > SCORE_LIMIT)
                return "the score in ce SCORE; is not a number of centipawns";
            *score = static_cast<int>(value);
        }
        at = end + 1;
        while (*at == ' ')
            ++at;
    } else if (score != nullptr) {
        return "expected ce SCORE; after the four FEN fields";
    }
    if (std::strncmp(at, "c9 ", 3) != 0)
        return "expected c9 \"RESULT\"; after the four FEN fields";
    at += 3;
    for (const ResultText& r : RESULTS) {
        const std::size_t length = std::strlen(r.text);
        if (std::strncmp(at, r.text, length) != 0)
            continue;
        const char* rest = at + length;
        while (*rest == ' ' || *rest == '\n' || *rest == '\r')
            ++rest;
        if (*rest != '\0')
            return "text after the result";
        result = r.result;
        return nullptr;
    }
    return "the result is not \"1-0\";, \"0-1\"; or \"1/2-1/2\";";
}

} // namespace

const char* parse_tuning_line(const char* line, std::string& fen, float& result) {
    return parse_line(line, fen, result, nullptr);
}

const char* parse_scored_line(const char* line, std::string& fen, int& score, float& result) {
    return parse_line(line, fen, result, &score);
}

bool read_tuning_file(std::FILE* file, TuningSet& set, std::string& error) {
    std::string fen;
    EvalTrace trace;
    return read_data_lines(file, error, [&](const char* line) -> const char* {
        float result = 0;
        const char* why = parse_tuning_line(line, fen, result);
        if (why != nullptr)
            return *why == '\0' ? nullptr : why;
        set_initial_position(false);
        if (!set_position_from_fen(fen.c_str()))
            return "not a legal position";
        trace_tapered(position, trace);
        TuningPosition p;
        p.result = result;
        p.mg_share = static_cast<float>(trace.phase) / PHASE_MAX;
        p.eg_share = (1.0f - p.mg_share) * static_cast<float>(trace.scale) / SCALE_NORMAL;
        p.first = static_cast<std::uint32_t>(set.entries.size());
        for (int i = 0; i < weights::COUNT; ++i) {
            const int net = trace.count[WHITE][i] - trace.count[BLACK][i];
            if (net != 0)
                set.entries.push_back(
                    {static_cast<std::uint16_t>(i), static_cast<std::int16_t>(net)});
        }
        p.count = static_cast<std::uint32_t>(set.entries.size() - p.first);
        set.positions.push_back(p);
        return nullptr;
    });
}

} // namespace tarvik
