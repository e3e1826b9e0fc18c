// A limited playing strength: how deep and how wide a level searches, and how far from the best
// move its choice may stray.
#include "engine/strength.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "search/modern_ordering.h"

namespace tarvik {

namespace {

// A level's limits follow a rule over its rule Elo, from STRENGTH_MIN_ELO to LEVEL_RULE_TOP_ELO:
// the level's own Elo up to LEVEL_STEEP_FROM_ELO, and above it the rest of the levels spread
// evenly over the rest of the rule. Measured against Stockfish at 60 s + 0.6 s, the rule's 2400
// to 2800 play like about 2100 to 2350, its top much like the full-strength search.
constexpr int LEVEL_STEEP_FROM_ELO = 2000;
constexpr int LEVEL_RULE_TOP_ELO = 2800;
// The weakest level sees a ply, the strongest LEVEL_MAX_DEPTH, in even steps of rule Elo between.
constexpr int LEVEL_MIN_DEPTH = 1;
constexpr int LEVEL_MAX_DEPTH = 20;
// Nodes a move may take: LEVEL_MIN_NODES at the weakest level, doubling every
// LEVEL_NODES_DOUBLING_ELO above it.
constexpr double LEVEL_MIN_NODES = 200;
constexpr double LEVEL_NODES_DOUBLING_ELO = 120;
// The root moves ranked, and the error allowed the weakest level (none at the strongest),
// shrinking with the cube of the distance to it: even a small error costs the upper levels much.
constexpr int LEVEL_LINES = 4;
constexpr int LEVEL_MAX_ERROR_CP = 300;
constexpr double LEVEL_ERROR_POWER = 3;

bool limited = false;
int elo = STRENGTH_DEFAULT_ELO;

int rule_elo(int level_elo) {
    if (level_elo <= LEVEL_STEEP_FROM_ELO)
        return level_elo;
    return LEVEL_STEEP_FROM_ELO + (level_elo - LEVEL_STEEP_FROM_ELO) *
                                      (LEVEL_RULE_TOP_ELO - LEVEL_STEEP_FROM_ELO) /
                                      (STRENGTH_MAX_ELO - LEVEL_STEEP_FROM_ELO);
}

// 0 at the weakest level, 1 at the strongest.
double skill(int level_elo) {
    return static_cast<double>(rule_elo(level_elo) - STRENGTH_MIN_ELO) /
           (LEVEL_RULE_TOP_ELO - STRENGTH_MIN_ELO);
}

std::mt19937& random_source() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}

} // namespace

void set_limit_strength(bool on) {
    limited = on;
}

bool strength_is_limited() {
    return limited;
}

bool set_strength_elo(long value) {
    if (value < STRENGTH_MIN_ELO || value > STRENGTH_MAX_ELO)
        return false;
    elo = static_cast<int>(value);
    return true;
}

int strength_elo() {
    return elo;
}

SearchLimits level_limits(SearchLimits limits) {
    const double s = skill(elo);
    const int depth =
        LEVEL_MIN_DEPTH + static_cast<int>(std::lround(s * (LEVEL_MAX_DEPTH - LEVEL_MIN_DEPTH)));
    limits.max_depth = limits.max_depth > 0 ? std::min(limits.max_depth, depth) : depth;
    limits.max_nodes = std::llround(
        LEVEL_MIN_NODES * std::exp2((rule_elo(elo) - STRENGTH_MIN_ELO) / LEVEL_NODES_DOUBLING_ELO));
    limits.lines = std::max(limits.lines, LEVEL_LINES);
    return limits;
}

int level_error_cp(int level_elo) {
    const double distance = 1 - skill(level_elo);
    return static_cast<int>(
        std::lround(LEVEL_MAX_ERROR_CP * std::pow(distance, LEVEL_ERROR_POWER)));
}

int level_choice(const RootLine* lines, int count, int level_elo, double draw) {
    const int floor = lines[0].score - level_error_cp(level_elo);
    int candidates = 1;
    while (candidates < count && lines[candidates].score >= floor)
        ++candidates;
    return std::min(static_cast<int>(draw * candidates), candidates - 1);
}

RootLine level_move(const SearchResult& result) {
    // An iteration cut short before it ranked the moves leaves the search's own choice.
    if (result.line_count == 0 || !same_move_text(result.lines[0].move, result.move))
        return {result.move, result.score};
    const double draw = std::uniform_real_distribution<double>(0, 1)(random_source());
    return result.lines[level_choice(result.lines, result.line_count, elo, draw)];
}

} // namespace tarvik
