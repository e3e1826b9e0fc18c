// The trainer's input: the positions tools/network_data writes, one a line as
// `FEN4 ce SCORE; c9 "RESULT";` (the search's score in centipawns for the side to move, the
// game's result from White's side), each turned into the network's inputs of both views.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/position.h"

namespace tarvik {

// A position as the trainer sees it: its inputs from the side to move's view and the other
// side's, its score and its result, both from the side to move's side.
struct TrainingPosition {
    std::uint16_t features[2][MAX_PIECES]; // by view: the side to move's first
    std::uint8_t count;                    // pieces, the features of each view
    float score_share;                     // sigmoid(score / NETWORK_SCALE)
    float result;                          // 1 won, 0.5 drawn, 0 lost
};

// --- Operations ---
// Sets up each position of `file` and appends it to `set`. Returns false, with "line N: reason"
// in `error`, at the first line that cannot be read or set up.
bool read_training_file(std::FILE* file, std::vector<TrainingPosition>& set, std::string& error);
// The network's inputs, score and result of `pos` with `score` (centipawns, side to move) and
// `white_result` (White's side).
TrainingPosition training_position(const Position& pos, int score, float white_result);

} // namespace tarvik
