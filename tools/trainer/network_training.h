// Training the evaluation network: the weights in floating point, the loss between the
// network's win probability and a blend of the search's score and the game's result, Adam with
// a step-decaying rate on batches shared by several threads, and the quantised network.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "eval/network.h"
#include "training_set.h"

namespace tarvik {

// Offsets of each layer in FloatNetwork::weights, in units of 1.0 (before quantisation).
constexpr int FEATURE_WEIGHTS_AT = 0;
constexpr int FEATURE_BIASES_AT = NETWORK_INPUTS * NETWORK_HIDDEN;
constexpr int OUTPUT_WEIGHTS_AT = FEATURE_BIASES_AT + NETWORK_HIDDEN;
constexpr int OUTPUT_BIAS_AT = OUTPUT_WEIGHTS_AT + 2 * NETWORK_HIDDEN;
constexpr int TRAINING_WEIGHTS = OUTPUT_BIAS_AT + 1;

// Defaults of the trainer's options.
constexpr double DEFAULT_SCORE_SHARE = 0.75; // lambda: the search score's part of the target
constexpr double DEFAULT_RATE = 0.001;       // Adam's step size
constexpr int DEFAULT_BATCH = 16384;         // positions a step
constexpr int DEFAULT_EPOCHS = 30;
constexpr int DEFAULT_STEP_EPOCHS = 10;     // the rate drops every this many epochs
constexpr double DEFAULT_STEP_FACTOR = 0.3; // by this factor
constexpr double DEFAULT_HOLD_OUT = 0.05;   // share of the positions kept out to check the fit

struct FloatNetwork {
    std::vector<float> weights = std::vector<float>(TRAINING_WEIGHTS);
};

struct TrainingOptions {
    double score_share = DEFAULT_SCORE_SHARE; // target = lambda * sigmoid(score / scale) +
                                              //          (1 - lambda) * result
    double rate = DEFAULT_RATE;
    int batch = DEFAULT_BATCH;
    int epochs = DEFAULT_EPOCHS;
    int step_epochs = DEFAULT_STEP_EPOCHS;
    double step_factor = DEFAULT_STEP_FACTOR;
    int threads = 1;
    std::uint64_t seed = 1; // the first weights and the order of the batches
};

// --- Operations ---
// Small random weights from `seed`, zero biases.
void init_network(FloatNetwork& net, std::uint64_t seed);
// The mean loss of `net` over `count` positions: (sigmoid(output) - target)^2.
double training_loss(const FloatNetwork& net, const TrainingPosition* positions, long count,
                     double score_share, int threads);
// The floating-point network's score of `p` in centipawns for the side to move, before any
// rounding: what the quantised network in the engine approximates.
double network_centipawns(const FloatNetwork& net, const TrainingPosition& p);
// Trains `net` on `train` (shuffled each epoch) for options.epochs epochs, printing each epoch's
// training and held-out loss to `report` (when not null); returns the last held-out loss, or the
// training loss when `held_out` is empty.
double train_network(FloatNetwork& net, std::vector<TrainingPosition>& train,
                     const std::vector<TrainingPosition>& held_out, const TrainingOptions& options,
                     std::FILE* report);
// The engine's network: `net` rounded to the quantisation units.
void quantise_network(const FloatNetwork& net, Network& out);
// The floating-point weights of an engine's network, so that training can go on from it.
void dequantise_network(const Network& net, FloatNetwork& out);

} // namespace tarvik
