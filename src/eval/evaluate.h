// The static evaluation: centipawns from the side to move's point of view.
#pragma once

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

// Fills `terms` for the current position with the installed tables.
void evaluate_terms(EvalTerms& terms);
// The total of the terms, negated when Black is to move.
int evaluate();
// evaluate() from line_sums instead of a walk over the pieces: the same score, as long as every
// move since start_line_sums went into the sums. The search's evaluation.
int evaluate_line();

} // namespace tarvik
