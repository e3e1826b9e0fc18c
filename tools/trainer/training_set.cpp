// Reading the trainer's positions with the tuner's line reader.
#include "training_set.h"

#include <cmath>
#include <cstring>

#include "board/setup.h"
#include "eval/network.h"
#include "tuning_data.h"

namespace tarvik {

namespace {} // namespace

// Walks the piece slots once and writes both views at the same index, so entry i of each view
// describes the same piece.
TrainingPosition training_position(const Position& pos, int score, float white_result) {
    TrainingPosition p{};
    const int us = pos.side_to_move;
    for (int slot = 1; slot <= pos.piece_count; ++slot) {
        const Square sq = pos.piece_squares[slot];
        // Slots with square 0 add nothing; count grows only for kept pieces, so the features stay
        // packed from index 0.
        if (sq == 0)
            continue;
        p.features[0][p.count] = static_cast<std::uint16_t>(feature_index(us, pos.board[sq], sq));
        p.features[1][p.count] =
            static_cast<std::uint16_t>(feature_index(us ^ 1, pos.board[sq], sq));
        ++p.count;
    }
    p.score_share = 1.0f / (1.0f + std::exp(-static_cast<float>(score) / NETWORK_SCALE));
    // Black to move flips White's result: 1 becomes 0, and a draw stays 0.5.
    p.result = us == WHITE ? white_result : 1.0f - white_result;
    return p;
}

// On failure, positions from earlier lines remain in `set`.
bool read_training_file(std::FILE* file, std::vector<TrainingPosition>& set, std::string& error) {
    std::string fen;
    Position pos{};
    return read_data_lines(file, error, [&](const char* line) -> const char* {
        int score = 0;
        float result = 0;
        const char* why = parse_scored_line(line, fen, score, result);
        // An empty reason marks a line to skip, so it becomes nullptr and reading goes on.
        if (why != nullptr)
            return *why == '\0' ? nullptr : why;
        if (!read_fen(pos, fen.c_str()))
            return "not a legal position";
        set.push_back(training_position(pos, score, result));
        return nullptr;
    });
}

} // namespace tarvik
