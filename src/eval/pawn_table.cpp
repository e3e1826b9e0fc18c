// Pawn structure, and its table: an entry holds both pawn sets, so a hit is always exact.
#include "eval/pawn_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "eval/eval_masks.h"

namespace tarvik {

namespace {

// Scores pawn structure and king shelter through add_weight, and keeps the structure part by pawn
// placement. A probe hashes both pawn sets to one slot; on a miss it runs the structure terms for
// each side and overwrites the slot. King shelter depends on the king's square too, so it is left
// to be filled in later, on request.
constexpr std::uint64_t WHITE_PAWN_MIX = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t BLACK_PAWN_MIX = 0xC2B2AE3D27D4EB4Full;
// With 16384 entries this is 64 - 14 = 50, so the top 14 bits of the key index the table without a
// modulo.
constexpr int INDEX_SHIFT = 64 - std::countr_zero(unsigned(PAWN_TABLE_ENTRIES));
constexpr int SHIELD_RANKS = 2; // shield pawns further than this count as missing
constexpr int STORM_RANKS = 4;  // enemy pawns further than this are no storm yet

void evaluate_side(SquareSet own, SquareSet enemy, int side, EvalSums& sums, SquareSet& passed) {
    const SquareSet own_attacks = pawn_attacks(own, side);
    const SquareSet enemy_attacks = pawn_attacks(enemy, side ^ 1);
    for (SquareSet left = own; left != 0; left &= left - 1) {
        const int b = std::countr_zero(left);
        const int file = b & 7, rank = relative_rank(b, side);
        const SquareSet bit = SquareSet{1} << b;
        const bool isolated = (own & EVAL_MASKS.adjacent_files[file]) == 0;
        // Only the rear pawn of a pair sees an own pawn ahead, so two pawns on a file count as
        // doubled once and just the front one can be passed.
        const bool behind_own = (own & EVAL_MASKS.ahead[side][b]) != 0;
        if (behind_own)
            add_weight(sums, side, weights::PAWN_DOUBLED, 1);
        if (isolated)
            add_weight(sums, side, weights::PAWN_ISOLATED, 1);
        const SquareSet level = SquareSet{0xFF} << (8 * (b / 8));
        if ((own_attacks & bit) != 0 || (own & level & EVAL_MASKS.adjacent_files[file]) != 0)
            add_weight(sums, side, weights::PAWN_CONNECTED + rank, 1);
        // Backward: no own pawn can come up beside it, and its stop square is held by a pawn.
        const int stop = side == WHITE ? b + 8 : b - 8;
        // White pawns d3 and e4 against a black pawn e5: e4 is already past d3 and e5 attacks d4,
        // so d3 is backward. The shift by `stop` needs pawns to stay off the first and last ranks.
        if (!isolated && (own & EVAL_MASKS.behind_or_level[side][b]) == 0 &&
            (enemy_attacks & (SquareSet{1} << stop)) != 0)
            add_weight(sums, side, weights::PAWN_BACKWARD, 1);
        if (!behind_own && (enemy & EVAL_MASKS.passed_span[side][b]) == 0) {
            add_weight(sums, side, weights::PASSED + rank, 1);
            passed |= bit;
        }
    }
}

// The nearest pawn of `pawns` in front of the king on one file, as a rank distance; 0 for none.
int pawn_distance_ahead(SquareSet pawns, int side, int king_bit) {
    const int rank = king_bit >> 3;
    // A king on rank 7 is handled apart because shifting a 64-bit set by 64 is undefined.
    const SquareSet ahead = side == WHITE ? (rank == 7 ? 0 : ~SquareSet{0} << (8 * (rank + 1)))
                                          : (SquareSet{1} << (8 * rank)) - 1;
    const SquareSet found = pawns & ahead;
    if (found == 0)
        return 0;
    // White's nearest pawn is the lowest bit ahead, Black's the highest; this holds because
    // callers pass the pawns of a single file.
    const int b = side == WHITE ? std::countr_zero(found) : 63 - std::countl_zero(found);
    return b / 8 > rank ? b / 8 - rank : rank - b / 8;
}

} // namespace

void add_king_shelter(SquareSet white_pawns, SquareSet black_pawns, int side, int king_bit,
                      EvalSums& sums) {
    const int king_file = king_bit & 7;
    const SquareSet own = side == WHITE ? white_pawns : black_pawns;
    const SquareSet enemy = side == WHITE ? black_pawns : white_pawns;
    // A king on the a- or h-file has only two files counted.
    for (int file = std::max(0, king_file - 1); file <= std::min(7, king_file + 1); ++file) {
        // Distances 1 and 2 give shield slots 0 and 1; a missing or farther pawn gives slot 2.
        const int shield = pawn_distance_ahead(own & EVAL_MASKS.file[file], side, king_bit);
        add_weight(sums, side,
                   weights::KING_SHIELD +
                       (shield == 0 || shield > SHIELD_RANKS ? SHIELD_RANKS : shield - 1),
                   1);
        const int storm = pawn_distance_ahead(enemy & EVAL_MASKS.file[file], side, king_bit);
        if (storm > 0 && storm <= STORM_RANKS)
            add_weight(sums, side, weights::KING_STORM + storm - 1, 1);
    }
    const SquareSet file = EVAL_MASKS.file[king_file];
    if ((file & (own | enemy)) == 0)
        add_weight(sums, side, weights::KING_OPEN_FILE, 1);
    else if ((file & own) == 0)
        add_weight(sums, side, weights::KING_HALF_OPEN_FILE, 1);
}

// Entries hold finished scores and are matched by pawns alone, so scores from earlier weights
// would otherwise still be returned.
void clear_pawn_table(PawnTable& table) {
    for (PawnEntry& entry : table.entries)
        entry = PawnEntry{};
}

SquareSet evaluate_pawn_structure(SquareSet white_pawns, SquareSet black_pawns, EvalSums& sums) {
    SquareSet passed = 0;
    evaluate_side(white_pawns, black_pawns, WHITE, sums, passed);
    evaluate_side(black_pawns, white_pawns, BLACK, sums, passed);
    return passed;
}

PawnEntry& probe_pawn_table(PawnTable& table, SquareSet white_pawns, SquareSet black_pawns) {
    const std::uint64_t key = white_pawns * WHITE_PAWN_MIX ^ black_pawns * BLACK_PAWN_MIX;
    // A later probe that lands on the same slot overwrites what this reference shows.
    PawnEntry& entry = table.entries[key >> INDEX_SHIFT];
    if (entry.filled && entry.white_pawns == white_pawns && entry.black_pawns == black_pawns)
        return entry;
    // The trace stays null here, so probing gives a score but no weight counts.
    EvalSums sums;
    entry.passed = evaluate_pawn_structure(white_pawns, black_pawns, sums);
    entry.white_pawns = white_pawns;
    entry.black_pawns = black_pawns;
    entry.score = sums.score;
    // The kept shelter scores belonged to the previous pawns; NO_KING_BIT matches no square, so
    // king_shelter computes them anew.
    entry.shelter_king[WHITE] = entry.shelter_king[BLACK] = NO_KING_BIT;
    entry.filled = true;
    return entry;
}

} // namespace tarvik
