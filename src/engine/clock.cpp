// Time control: the clocks, the "level" parameters and the allocation rule.
#include "engine/clock.h"

#include <cstdio>

#include "engine/commands.h"
#include "search/think.h"

namespace tarvik {

double engine_clock = 300.0;
double opponent_clock = 300.0;
long moves_per_control;
double base_minutes;
double increment;
double time_bank;
double fixed_move_seconds;
int search_depth_limit;

namespace {

constexpr double NEW_GAME_CLOCK_SECONDS = 300.0;
constexpr double BANK_SPEND_FRACTION = 0.6666666666666666;
constexpr double SAFETY_SECONDS = 1.0;     // kept back from every conventional allotment
constexpr double LAST_MINUTE_SECONDS = 60; // at or below it every move gets one second
// No search plans on more than this share of the clock, less what the GUI and the pipes take.
constexpr double CLOCK_SHARE = 1.0 / 3;
constexpr double GUI_MARGIN_SECONDS = 0.1;
// A conventional control whose rule gives nothing still spends this share of its time per move.
constexpr double FLOOR_SHARE_OF_MOVE = 0.5;
constexpr double LOW_CLOCK_SECONDS = 10.0; // with a one-second allotment: depth 4 at most
constexpr int LOW_CLOCK_DEPTH = 4;

// The allocation rule for the clocks and the control.
double formula_allotment() {
    if (moves_per_control != 0) {
        double allotment =
            base_minutes / static_cast<double>(moves_per_control) * 60 - SAFETY_SECONDS;
        if (time_bank >= 1.0) {
            double spend = time_bank * BANK_SPEND_FRACTION;
            allotment += spend;
            time_bank -= spend;
        }
        return allotment;
    }
    double behind = opponent_clock - engine_clock;
    double divisor = 30;
    if (xboard_mode && behind > 0.1 * opponent_clock)
        divisor = 40;
    else if (xboard_mode && behind > 0.05 * opponent_clock)
        divisor = 35;
    double allotment = 1.0;
    double rest = engine_clock - 1.0 - increment;
    if (engine_clock > LAST_MINUTE_SECONDS) {
        allotment = engine_clock / divisor;
        rest = engine_clock - allotment - increment;
    }
    if (rest > 1.0 && increment != 0.0)
        allotment += increment;
    return allotment;
}

} // namespace

void reset_clocks() {
    moves_per_control = 0;
    engine_clock = NEW_GAME_CLOCK_SECONDS;
    opponent_clock = NEW_GAME_CLOCK_SECONDS;
    increment = 0.0;
    time_bank = 0.0;
    // "sd" and "st" hold for the searches of the game they were given in.
    fixed_move_seconds = 0;
    search_depth_limit = 0;
}

Allotment allocate_time() {
    if (fixed_move_seconds > 0)
        return {fixed_move_seconds, fixed_move_seconds, fixed_move_seconds};
    Allotment a;
    a.formula_seconds = formula_allotment();
    a.seconds = a.formula_seconds;
    if (moves_per_control > 0 && a.seconds <= 0)
        a.seconds =
            base_minutes / static_cast<double>(moves_per_control) * 60 * FLOOR_SHARE_OF_MOVE;
    a.hard_limit_seconds = engine_clock * CLOCK_SHARE - GUI_MARGIN_SECONDS;
    if (a.hard_limit_seconds < 0)
        a.hard_limit_seconds = 0;
    if (a.seconds > a.hard_limit_seconds)
        a.seconds = a.hard_limit_seconds;
    return a;
}

int deepest_iteration(double formula_seconds, int depth_limit) {
    int depth = engine_clock <= LOW_CLOCK_SECONDS && formula_seconds == 1.0 ? LOW_CLOCK_DEPTH
                                                                            : MAX_SEARCH_DEPTH;
    if (depth_limit > 0 && depth_limit < depth)
        depth = depth_limit;
    return depth;
}

SearchLimits search_limits(const Allotment& allotment, int depth_limit) {
    // The depth rules follow the rule's own allotment, whatever the floor and the cap make of it.
    return SearchLimits{allotment.seconds, allotment.hard_limit_seconds,
                        deepest_iteration(allotment.formula_seconds, depth_limit)};
}

void bank_search_time(double seconds_left, double seconds_taken) {
    time_bank += seconds_left - seconds_taken;
    if (moves_per_control > 0 && increment != 0)
        time_bank += increment;
}

void set_level(const char* arguments) {
    long moves = moves_per_control, minutes = 0, seconds = 0;
    int used = 0;
    int fields = std::sscanf(arguments, "%ld %ld%n", &moves, &minutes, &used);
    if (fields >= 1)
        moves_per_control = moves;
    if (fields == 2) {
        const char* rest = arguments + used;
        int more = 0;
        if (std::sscanf(rest, ":%ld%n", &seconds, &more) == 1)
            rest += more;
        base_minutes = static_cast<double>(minutes) + static_cast<double>(seconds) / 60.0;
        std::sscanf(rest, "%lf", &increment);
    }
    engine_clock = opponent_clock = base_minutes * 60.0;
}

} // namespace tarvik
