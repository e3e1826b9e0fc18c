// The names of the weight groups and of the terms they add up to, and the packed weights.
#include <array>

#include "eval/eval_sums.h"
#include "eval/eval_weights.h"

namespace tarvik {

using namespace weights;

// Each row gives a label, the index of the group's first weight, how many weights follow from
// there, and the term they add up to. The lengths are written by hand, so a group that grows or
// shrinks needs its row changed too. A range that starts at zero has one weight more than its top
// value: knight mobility 0..8 takes 9, while king zone attackers 1..8 take 8. The squares lie 64
// to a kind, so the king's, the sixth, start at PIECE_SQUARE + 320.
const WeightGroup WEIGHT_GROUPS[] = {
    {"material: pawn, knight, bishop, rook, queen", MATERIAL, 5, TERM_MATERIAL},
    {"pawn squares", PIECE_SQUARE, 64, TERM_PIECE_SQUARE},
    {"knight squares", PIECE_SQUARE + 64, 64, TERM_PIECE_SQUARE},
    {"bishop squares", PIECE_SQUARE + 2 * 64, 64, TERM_PIECE_SQUARE},
    {"rook squares", PIECE_SQUARE + 3 * 64, 64, TERM_PIECE_SQUARE},
    {"queen squares", PIECE_SQUARE + 4 * 64, 64, TERM_PIECE_SQUARE},
    {"king squares", PIECE_SQUARE + 5 * 64, 64, TERM_PIECE_SQUARE},
    {"knight mobility: 0..8 safe squares", MOBILITY_KNIGHT, 9, TERM_MOBILITY},
    {"bishop mobility: 0..13", MOBILITY_BISHOP, 14, TERM_MOBILITY},
    {"rook mobility: 0..14", MOBILITY_ROOK, 15, TERM_MOBILITY},
    {"queen mobility: 0..27", MOBILITY_QUEEN, 28, TERM_MOBILITY},
    {"doubled pawn", PAWN_DOUBLED, 1, TERM_PAWNS},
    {"isolated pawn", PAWN_ISOLATED, 1, TERM_PAWNS},
    {"backward pawn", PAWN_BACKWARD, 1, TERM_PAWNS},
    {"connected pawn by rank", PAWN_CONNECTED, 8, TERM_PAWNS},
    {"passed pawn by rank", PASSED, 8, TERM_PASSED},
    {"passed pawn with a free path, by rank", PASSED_FREE, 8, TERM_PASSED},
    {"passed pawn: own king's distance, by rank", PASSED_OWN_KING, 8, TERM_PASSED},
    {"passed pawn: enemy king's distance, by rank", PASSED_ENEMY_KING, 8, TERM_PASSED},
    {"king shield: pawn 1, 2 ranks ahead, none", KING_SHIELD, 3, TERM_KING_SAFETY},
    {"king storm: enemy pawn 1..4 ranks ahead", KING_STORM, 4, TERM_KING_SAFETY},
    {"king on an open file", KING_OPEN_FILE, 1, TERM_KING_SAFETY},
    {"king on a half-open file", KING_HALF_OPEN_FILE, 1, TERM_KING_SAFETY},
    {"king zone square attacked: knight, bishop, rook, queen", KING_ZONE_ATTACK, 4,
     TERM_KING_SAFETY},
    {"king zone attackers: 1..8", KING_ATTACKERS, 8, TERM_KING_SAFETY},
    {"bishop pair", BISHOP_PAIR, 1, TERM_PIECES},
    {"rook on an open file", ROOK_OPEN_FILE, 1, TERM_PIECES},
    {"rook on a half-open file", ROOK_HALF_OPEN_FILE, 1, TERM_PIECES},
    {"queen on an open file", QUEEN_OPEN_FILE, 1, TERM_PIECES},
    {"queen on a half-open file", QUEEN_HALF_OPEN_FILE, 1, TERM_PIECES},
    {"rook on the seventh rank", ROOK_SEVENTH, 1, TERM_PIECES},
    {"queen on the seventh rank", QUEEN_SEVENTH, 1, TERM_PIECES},
    {"knight outpost", KNIGHT_OUTPOST, 1, TERM_PIECES},
    {"bishop outpost", BISHOP_OUTPOST, 1, TERM_PIECES},
    {"pawn attacks a minor piece", THREAT_PAWN_ON_MINOR, 1, TERM_THREATS},
    {"pawn attacks a rook or queen", THREAT_PAWN_ON_MAJOR, 1, TERM_THREATS},
    {"minor piece attacks a rook", THREAT_MINOR_ON_ROOK, 1, TERM_THREATS},
    {"minor piece attacks a queen", THREAT_MINOR_ON_QUEEN, 1, TERM_THREATS},
    {"rook attacks a queen", THREAT_ROOK_ON_QUEEN, 1, TERM_THREATS},
    {"tempo", TEMPO, 1, TERM_TEMPO},
};
// Taken from the table itself, so a new row is counted without an edit here.
const int WEIGHT_GROUP_COUNT = static_cast<int>(sizeof WEIGHT_GROUPS / sizeof WEIGHT_GROUPS[0]);

// Only its place ties a name to a term, so the order has to follow the TERM_ constants. A name
// left out would still compile and leave a null pointer at the end.
const char* const TERM_NAMES[TERM_COUNT] = {
    "material",    "piece squares", "mobility", "pawn structure", "passed pawns",
    "king safety", "pieces",        "threats",  "tempo",
};

namespace {

// Entry i is built from the middle-game and endgame halves of EVAL_WEIGHTS[i], so one weight index
// serves both tables.
std::array<PackedScore, weights::COUNT> pack_weights() {
    std::array<PackedScore, weights::COUNT> packed{};
    for (int i = 0; i < weights::COUNT; ++i)
        packed[i] = pack_score(EVAL_WEIGHTS[i].mg, EVAL_WEIGHTS[i].eg);
    return packed;
}

// Built once during static initialization; an initializer of a global in another source file must
// not count on it being filled yet.
const std::array<PackedScore, weights::COUNT> PACKED = pack_weights();

} // namespace

// PACKED is local to this file, and this pointer lends it out read-only. Valid indices run from 0
// to weights::COUNT - 1.
const PackedScore* const PACKED_WEIGHTS = PACKED.data();

} // namespace tarvik
