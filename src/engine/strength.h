// Playing strength below the full one: the options UCI_LimitStrength and UCI_Elo, and how a
// level searches and chooses its move. A limited level searches shallower, within fewer nodes,
// ranks the best few root moves, and plays one of them at random among those whose score is
// within the level's error of the best; the full-strength search is untouched.
#pragma once

#include "search/search_api.h"

namespace tarvik {

constexpr int STRENGTH_MIN_ELO = 800;
constexpr int STRENGTH_MAX_ELO = 2300;
constexpr int STRENGTH_DEFAULT_ELO = 1500;

// --- Options ---
void set_limit_strength(bool limited);
bool strength_is_limited();
// The option UCI_Elo, STRENGTH_MIN_ELO..STRENGTH_MAX_ELO; false, nothing changed, outside.
bool set_strength_elo(long elo);
int strength_elo();

// --- A level's search ---
// The limits of a game move at the chosen level: those given, with the level's depth, nodes and
// ranked root moves on top.
SearchLimits level_limits(SearchLimits limits);
// The move the level plays out of a search run with level_limits, with its score.
RootLine level_move(const SearchResult& result);
// The largest score below the best that the level may choose, in centipawns, for `elo`.
int level_error_cp(int elo);
// Of `lines` (best first), the index the level plays for `elo`, given a uniform draw in [0, 1).
int level_choice(const RootLine* lines, int count, int elo, double draw);

} // namespace tarvik
