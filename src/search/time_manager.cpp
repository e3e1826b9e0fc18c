// The share of the clock a move may use: the time left spread over the moves still to come,
// plus most of the increment; the hard limit lets an iteration run well past it but keeps a
// margin on the clock whatever happens.
#include "search/time_manager.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr int DEFAULT_MOVES_TO_GO = 30;  // moves the time is spread over without a control
constexpr double INCREMENT_SHARE = 0.75; // of the increment, spent on top of the share
constexpr double HARD_FACTOR = 4.0;      // hard limit as a multiple of the soft one
constexpr double HARD_CLOCK_SHARE = 0.4; // the hard limit never passes this share of the clock
constexpr double LAST_MOVE_SHARE = 0.8;  // with one move to go, of the clock
constexpr long long MIN_THINK_MS = 2;    // every move may take this much
constexpr int OVERHEAD_RESERVE = 4;      // moves' worth of overhead never planned with
constexpr double MS_PER_SECOND = 1000.0;
constexpr double CHANGE_SCALE = 0.4; // soft limit growth per recent best-move change
constexpr double CHANGE_DECAY = 0.5; // how much of the count carries to the next iteration
constexpr double MAX_SOFT_SCALE = 2.5;
constexpr double STABLE_SCALE = 0.8; // soft limit share for a best move that stays
// The soft limit scales by NODE_SHARE_BASE + NODE_SHARE_WEIGHT * (share of the nodes the other
// root moves took): a best move whose rivals are refuted at once needs less time.
constexpr double NODE_SHARE_BASE = 0.75;
constexpr double NODE_SHARE_WEIGHT = 2.0;
// A score this many centipawns below the last iteration's, or more, scales the soft limit by
// 1 + SCORE_DROP_GAIN; a smaller fall by as much less.
constexpr int SCORE_DROP_CAP = 60;
constexpr double SCORE_DROP_GAIN = 0.5;

double seconds(long long ms) {
    return static_cast<double>(std::max(ms, MIN_THINK_MS)) / MS_PER_SECOND;
}

} // namespace

SearchLimits plan_time(const ClockState& clock) {
    SearchLimits limits;
    if (clock.move_time_ms >= 0) {
        limits.allotment_seconds = limits.hard_seconds =
            seconds(clock.move_time_ms - clock.overhead_ms);
        return limits;
    }
    if (clock.time_left_ms < 0) {
        limits.allotment_seconds = limits.hard_seconds = NO_TIME_LIMIT_SECONDS;
        return limits;
    }
    // The overhead of the next few moves stays on the clock: each move costs it on top of the
    // search, so a low clock would otherwise drain.
    const long long left =
        std::max(clock.time_left_ms - OVERHEAD_RESERVE * clock.overhead_ms, MIN_THINK_MS);
    const int moves = clock.moves_to_go > 0 ? std::min(clock.moves_to_go, DEFAULT_MOVES_TO_GO)
                                            : DEFAULT_MOVES_TO_GO;
    double soft_ms = static_cast<double>(left) / moves +
                     INCREMENT_SHARE * static_cast<double>(clock.increment_ms);
    double most_ms = HARD_CLOCK_SHARE * static_cast<double>(left);
    if (clock.moves_to_go == 1)
        most_ms = LAST_MOVE_SHARE * static_cast<double>(left);
    soft_ms = std::min(soft_ms, most_ms);
    const double hard_ms = std::min(HARD_FACTOR * soft_ms, most_ms);
    limits.allotment_seconds = seconds(static_cast<long long>(soft_ms));
    limits.hard_seconds = seconds(static_cast<long long>(hard_ms));
    return limits;
}

void start_time(TimeManager& tm, const SearchLimits& limits, double now) {
    tm = TimeManager{};
    tm.start = now;
    tm.soft_seconds = limits.allotment_seconds;
    tm.hard_seconds = limits.hard_seconds;
}

void note_iteration(TimeManager& tm, bool best_changed, double best_node_share, int score) {
    tm.best_move_changes = tm.best_move_changes * CHANGE_DECAY + (best_changed ? 1 : 0);
    const double stability =
        std::min(MAX_SOFT_SCALE, STABLE_SCALE + CHANGE_SCALE * tm.best_move_changes);
    const double effort = NODE_SHARE_BASE + NODE_SHARE_WEIGHT * (1.0 - best_node_share);
    const int drop = tm.scored ? std::clamp(tm.last_score - score, 0, SCORE_DROP_CAP) : 0;
    const double falling = 1.0 + SCORE_DROP_GAIN * drop / SCORE_DROP_CAP;
    tm.soft_scale = stability * effort * falling;
    tm.last_score = score;
    tm.scored = true;
}

bool soft_limit_passed(const TimeManager& tm, double now) {
    return now - tm.start >= tm.soft_seconds * tm.soft_scale;
}

bool hard_limit_passed(const TimeManager& tm, double now) {
    return now - tm.start >= tm.hard_seconds;
}

} // namespace tarvik
