// The network's accumulators along a search line: each move adds and subtracts the feature
// columns of the pieces it moves, captures or promotes, so the hidden layer is summed afresh
// only at the root.
#pragma once

#include "board/position.h"
#include "eval/network.h"

namespace tarvik {

// One search thread's accumulators, one per ply of its line (index = Position::ply).
struct NetworkLine {
    Accumulator at[MAX_PLY + 2];
};

// --- Operations ---
// Sums both views of `pos` from scratch into `acc`.
void refresh_accumulator(const Network& net, const Position& pos, Accumulator& acc);
// `after` becomes `before` with the move made: `move` as generated for the position `before`
// describes, `piece` its mover's code. Castling and en passant move or take a second piece.
void update_accumulator(const Network& net, const Accumulator& before, Accumulator& after,
                        const Move& move, int piece);
// The network's score of `pos` in centipawns for the side to move, summed from scratch.
int evaluate_network(const Network& net, const Position& pos);

} // namespace tarvik
