// The time of one UCI move, taken from the clock the GUI keeps.
#pragma once

namespace tarvik {

// Seconds the next move may take with `time_left` seconds on the engine's clock, `increment`
// seconds added per move and `moves_to_go` moves until the next control (0: the rest of the
// game). Never zero or negative: a clock already at its end still gets a few milliseconds.
double uci_move_seconds(double time_left, double increment, long moves_to_go);

} // namespace tarvik
