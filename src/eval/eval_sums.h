// What the tapered evaluation adds up as it goes: a (middle game, endgame) score from White's
// point of view and, for the tuner and the breakdown, how often each weight was counted per side.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "eval/eval_weights.h"

namespace tarvik {

constexpr int PHASE_MAX = 24;     // phase of the full set of pieces; 0 is a bare pawn ending
constexpr int SCALE_NORMAL = 128; // endgame scale of a position with no known drawing pattern

// The evaluation as a linear function of the weights: per side (WHITE, BLACK) how many times
// each weight counted, with the phase and the endgame scale that blend them.
struct EvalTrace {
    std::int16_t count[2][weights::COUNT];
    int phase;
    int scale;
};

// A (mg, eg) pair in one word, the endgame value in the low 16 bits and the middle-game value
// above it, so that one addition adds both. Unsigned, so sums wrap instead of overflowing; each
// half is read back as a signed 16-bit value.
using PackedScore = std::uint32_t;

constexpr PackedScore pack_score(int mg, int eg) {
    return (static_cast<PackedScore>(mg) << 16) + static_cast<PackedScore>(eg);
}
inline int packed_eg(PackedScore score) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(score));
}
inline int packed_mg(PackedScore score) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((score + 0x8000u) >> 16));
}

// EVAL_WEIGHTS packed, by the same index; set before main runs.
extern const PackedScore* const PACKED_WEIGHTS;

// The running score, White's point of view; `trace`, when not null, also receives the counts.
struct EvalSums {
    PackedScore score = 0;
    EvalTrace* trace = nullptr;
};

// Counts weight `index` `times` for `side`: White's counts add, Black's subtract.
inline void add_weight(EvalSums& sums, int side, int index, int times) {
    const PackedScore weight = PACKED_WEIGHTS[index] * static_cast<PackedScore>(times);
    sums.score = side == WHITE ? sums.score + weight : sums.score - weight;
    if (sums.trace != nullptr)
        sums.trace->count[side][index] =
            static_cast<std::int16_t>(sums.trace->count[side][index] + times);
}

// The blend of a (mg, eg) score at `phase` with the endgame part scaled by scale / SCALE_NORMAL.
inline int blend(int mg, int eg, int phase, int scale) {
    const long long mixed = static_cast<long long>(mg) * phase * SCALE_NORMAL +
                            static_cast<long long>(eg) * scale * (PHASE_MAX - phase);
    return static_cast<int>(mixed / (PHASE_MAX * SCALE_NORMAL));
}

} // namespace tarvik
