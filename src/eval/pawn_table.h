// The pawn-structure part of the tapered evaluation and the table that keeps it by pawn
// placement: the search meets the same pawns again and again, with the pieces elsewhere.
#pragma once

#include "board/square_sets.h"
#include "eval/eval_sums.h"

namespace tarvik {

constexpr int PAWN_TABLE_ENTRIES = 1 << 14; // a power of two; about 40 bytes each

// The pawn terms of one placement, White's point of view, and the passed pawns of both sides.
struct PawnEntry {
    SquareSet white_pawns;
    SquareSet black_pawns;
    SquareSet passed;
    PackedScore score;
    bool filled;
};

struct PawnTable {
    PawnEntry entries[PAWN_TABLE_ENTRIES];
};

// Empties every entry of the table.
void clear_pawn_table(PawnTable& table);
// Adds the doubled, isolated, backward, connected and passed-by-rank terms of both sides to
// `sums` and returns the passed pawns. Reads only the two pawn sets.
SquareSet evaluate_pawn_structure(SquareSet white_pawns, SquareSet black_pawns, EvalSums& sums);
// The entry of this placement, computed and stored on a miss.
const PawnEntry& probe_pawn_table(PawnTable& table, SquareSet white_pawns, SquareSet black_pawns);

} // namespace tarvik
