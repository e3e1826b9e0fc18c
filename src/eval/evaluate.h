// The static evaluation: centipawns from the side to move's point of view.
#pragma once

#include "eval/line_sums.h"

namespace tarvik {

// The evaluation's terms, each from White's point of view.
struct EvalTerms {
    int material = 0;       // piece values and piece-square tables (kings: table only)
    int pawns = 0;          // isolated, doubled and passed pawns
    int rooks = 0;          // seventh rank, half-open and open files
    int queens = 0;         // early queen moves
    int king_safety = 0;    // castling, shelter pawns, pawn cover
    int king_wing = 0;      // pawn storms and open files near the kings (kings far apart)
    int blocked_centre = 0; // d- and e-pawns stuck behind a piece
    int total() const {
        return material + pawns + rooks + queens + king_safety + king_wing + blocked_centre;
    }
};

// Fills `terms` for `pos` with the installed tables.
void evaluate_terms(const Position& pos, EvalTerms& terms);
// The total of the terms, negated when Black is to move.
int evaluate(const Position& pos);
// evaluate() from the line's sums instead of a walk over the pieces: the same score, as long as
// every move since start_line_sums went into `sums`. The search's evaluation.
int evaluate_line(const Position& pos, const PieceSums& sums);

} // namespace tarvik
