// The pawn-structure part of the tapered evaluation and the table that keeps it by pawn
// placement: the search meets the same pawns again and again, with the pieces elsewhere.
#pragma once

#include <cstdint>

#include "board/square_sets.h"
#include "eval/eval_sums.h"

namespace tarvik {

constexpr int PAWN_TABLE_ENTRIES = 1 << 14; // a power of two; 40 bytes each
constexpr int NO_KING_BIT = -128;           // shelter_king of an entry not asked for a king yet

// The pawn terms of one placement, White's point of view, and the passed pawns of both sides;
// with, by side, the king shelter of the king square last asked for.
struct PawnEntry {
    SquareSet white_pawns;
    SquareSet black_pawns;
    SquareSet passed;
    PackedScore score;
    PackedScore shelter[2];
    std::int8_t shelter_king[2];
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
// Adds the shield, storm and open-file terms of the king of `side` on `king_bit` to `sums`.
// Reads only its arguments.
void add_king_shelter(SquareSet white_pawns, SquareSet black_pawns, int side, int king_bit,
                      EvalSums& sums);
// The entry of this placement, computed and stored on a miss.
PawnEntry& probe_pawn_table(PawnTable& table, SquareSet white_pawns, SquareSet black_pawns);
// add_king_shelter's score for the entry's pawns, White's point of view; kept in the entry for
// the king square last asked for.
inline PackedScore king_shelter(PawnEntry& entry, int side, int king_bit);

// --- Inline: the king rarely moves while the pawns stay, so most calls are a compare. ---

inline PackedScore king_shelter(PawnEntry& entry, int side, int king_bit) {
    if (entry.shelter_king[side] != king_bit) {
        EvalSums sums;
        add_king_shelter(entry.white_pawns, entry.black_pawns, side, king_bit, sums);
        entry.shelter[side] = sums.score;
        entry.shelter_king[side] = static_cast<std::int8_t>(king_bit);
    }
    return entry.shelter[side];
}

} // namespace tarvik
