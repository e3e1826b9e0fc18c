// Fitting the evaluation's weights to game results: the mean squared error between each
// position's result and the win probability sigmoid(K * eval), the K that fits the current
// weights best, and Adam gradient descent on every weight.
#pragma once

#include <cstdio>
#include <vector>

#include "tuning_data.h"

namespace tarvik {

// Weights as the tuner holds them: (mg, eg) per table entry, in centipawns.
using TuningWeights = std::vector<double>; // 2 * weights::COUNT: mg at 2i, eg at 2i + 1

struct FitOptions {
    int epochs = 400;    // full passes over the positions
    double rate = 1.0;   // Adam step size, centipawns
    int threads = 1;     // workers sharing each pass
    double decay = 0;    // penalty per squared centipawn a weight moves from where it started
    bool report = false; // print the error every REPORT_EPOCHS epochs
};

// The compiled-in weights.
TuningWeights current_weights();
// The mean squared error of `set` with weights `w` and scaling constant `k`.
double tuning_error(const TuningSet& set, const TuningWeights& w, double k, int threads);
// The K in [0, 10] that gives the lowest error with weights `w`.
double fit_scaling(const TuningSet& set, const TuningWeights& w, int threads);
// Runs Adam on `w` for options.epochs passes, minimising the error plus options.decay times the
// squared distance from the starting weights; returns the final error (without the penalty).
double fit_weights(const TuningSet& set, TuningWeights& w, double k, const FitOptions& options);
// Writes `w`, rounded, as the source of the engine's weight table (eval_weights.cpp).
void write_weight_table(std::FILE* out, const TuningWeights& w);

} // namespace tarvik
