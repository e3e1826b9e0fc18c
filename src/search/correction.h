// The evaluation corrected by the search's own results: for each side to move and arrangement of
// pawns, a running average of how far the searched scores lay from the static evaluation, which
// then moves the evaluation of every position with those pawns. A pawn structure that the
// evaluation misjudges is thus judged better after a few searches of it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/square_sets.h"

namespace tarvik {

constexpr int CORRECTION_ENTRIES = 1 << 14; // a power of two
constexpr int CORRECTION_GRAIN = 256;       // an entry holds centipawns times this
constexpr int CORRECTION_LIMIT_CP = 48;     // no correction moves the evaluation further
// A result searched to depth d weighs min(d + 1, CORRECTION_MAX_WEIGHT) against the average's
// CORRECTION_WEIGHT_SCALE.
constexpr int CORRECTION_MAX_WEIGHT = 16;
constexpr int CORRECTION_WEIGHT_SCALE = 256;
static_assert(CORRECTION_LIMIT_CP * CORRECTION_GRAIN <= INT16_MAX);

// By side to move (WHITE, BLACK) and the pawns' entry.
using CorrectionTable = std::int16_t[2][CORRECTION_ENTRIES];

// The entry of an arrangement of pawns: the top bits of a mix of both sides' pawns.
inline int correction_index(SquareSet white_pawns, SquareSet black_pawns) {
    const std::uint64_t mix =
        white_pawns * 0x9e3779b97f4a7c15ull ^ (black_pawns + 1) * 0xc2b2ae3d27d4eb4full;
    return static_cast<int>(mix >> (64 - std::countr_zero(unsigned{CORRECTION_ENTRIES})));
}

inline int corrected_eval(int eval, std::int16_t entry) {
    return eval + entry / CORRECTION_GRAIN;
}

// Moves the entry's average towards `difference` (searched score less static evaluation).
inline void learn_correction(std::int16_t& entry, int difference, int depth) {
    const int weight = std::min(depth + 1, CORRECTION_MAX_WEIGHT);
    const int limit = CORRECTION_LIMIT_CP * CORRECTION_GRAIN;
    const int target = std::clamp(difference * CORRECTION_GRAIN, -limit, limit);
    entry = static_cast<std::int16_t>(
        (entry * (CORRECTION_WEIGHT_SCALE - weight) + target * weight) / CORRECTION_WEIGHT_SCALE);
}

} // namespace tarvik
