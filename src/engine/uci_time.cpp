// UCI time allotment: the time left spread over the moves to go, with part of the increment,
// a reserve kept back for the GUI and the pipes, and never more than a share of the clock.
#include "engine/uci_time.h"

#include <algorithm>

namespace tarvik {

namespace {

constexpr double GUI_RESERVE_SECONDS = 0.05; // the GUI's and the pipes' delays
constexpr long DEFAULT_MOVES_TO_GO = 30;     // the rest of a game is planned as this many moves
// Spending only part of the increment keeps a clock in hand that the increment alone feeds.
constexpr double INCREMENT_SHARE = 0.75;
constexpr double CLOCK_SHARE = 0.5;             // no move takes more of the usable time
constexpr double SHORTEST_MOVE_SECONDS = 0.005; // enough for a one-ply answer

} // namespace

double uci_move_seconds(double time_left, double increment, long moves_to_go) {
    const double usable = time_left - GUI_RESERVE_SECONDS;
    const long moves = moves_to_go > 0 ? moves_to_go : DEFAULT_MOVES_TO_GO;
    double seconds = usable / static_cast<double>(moves) + increment * INCREMENT_SHARE;
    seconds = std::min(seconds, usable * CLOCK_SHARE);
    return std::max(seconds, SHORTEST_MOVE_SECONDS);
}

} // namespace tarvik
