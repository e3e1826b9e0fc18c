// The tapered evaluation, summed from White's point of view: each side's terms are counted the
// same way from its own side of the board and subtracted for Black. One walk over the piece list
// gives the square sets every term reads; the pawn terms come from the pawn table.
#include "eval/tapered_eval.h"

#include <algorithm>
#include <bit>

#include "board/position.h"
#include "eval/eval_masks.h"

namespace tarvik {

namespace {

// Piece kinds in the order of the weight groups.
enum : int { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, KINDS };

constexpr int KIND_OF_CODE[13] = {KINDS, PAWN, PAWN,  KNIGHT, KNIGHT, KING,  KING,
                                  ROOK,  ROOK, QUEEN, QUEEN,  BISHOP, BISHOP};
constexpr int PHASE_OF_KIND[KINDS] = {0, 1, 1, 2, 4, 0};
constexpr int MOBILITY_OF_KIND[KINDS] = {0,
                                         weights::MOBILITY_KNIGHT,
                                         weights::MOBILITY_BISHOP,
                                         weights::MOBILITY_ROOK,
                                         weights::MOBILITY_QUEEN,
                                         0};

constexpr int OUTPOST_FIRST_RANK = 3; // the fourth rank from the owner's side
constexpr int OUTPOST_LAST_RANK = 5;  // the sixth
constexpr int SEVENTH_RANK = 6;
constexpr int SHIELD_RANKS = 2;       // shield pawns further than this count as missing
constexpr int STORM_RANKS = 4;        // enemy pawns further than this are no storm yet
constexpr int MAX_KING_ATTACKERS = 8; // the attacker table's last entry counts 8 and more

// Drawish endings: the endgame part is scaled by these / SCALE_NORMAL.
constexpr int SCALE_OPPOSITE_BISHOPS = 64;              // one bishop each, nothing else but pawns
constexpr int SCALE_OPPOSITE_BISHOPS_WITH_PIECES = 104; // the same with other pieces on
constexpr int SCALE_NO_PAWNS_SMALL_EDGE = 16;           // the stronger side has no pawns and
constexpr int SMALL_EDGE_POINTS = 3;                    // at most this many points more
constexpr int EDGE_POINTS[KINDS] = {0, 3, 3, 5, 9, 0};
constexpr SquareSet DARK_SQUARES = 0xAA55AA55AA55AA55ull;

// Where everything stands, by side (WHITE, BLACK) and kind.
struct Placement {
    SquareSet by_kind[2][KINDS];
    SquareSet occupied[2];
    SquareSet pawn_attacks[2];
    int count[2][KINDS];
    Square king[2];
    int king_bit[2];
};

void find_pieces(Placement& p) {
    p = Placement{};
    for (int slot = 1; slot <= piece_count; ++slot) {
        const Square sq = piece_squares[slot];
        if (sq == 0)
            continue;
        const int code = board[sq];
        const int side = (code & 1) ? WHITE : BLACK;
        const int kind = KIND_OF_CODE[code];
        p.by_kind[side][kind] |= SQUARE_SETS.bit[sq];
        p.occupied[side] |= SQUARE_SETS.bit[sq];
        ++p.count[side][kind];
        if (kind == KING)
            p.king[side] = sq;
    }
    for (int side : {WHITE, BLACK})
        p.king_bit[side] = bit_of(p.king[side]);
    for (int side : {WHITE, BLACK})
        p.pawn_attacks[side] = pawn_attacks(p.by_kind[side][PAWN], side);
}

// The squares along one ray up to and including its first piece.
template <int STEP> SquareSet ray_attacks(Square sq, SquareSet occupied) {
    constexpr int row = ray_row(STEP);
    return SQUARE_SETS.ray[row][sq] & ~SQUARE_SETS.ray[row][first_occupied<STEP>(sq, occupied)];
}

SquareSet bishop_attacks(Square sq, SquareSet occupied) {
    return ray_attacks<13>(sq, occupied) | ray_attacks<-13>(sq, occupied) |
           ray_attacks<11>(sq, occupied) | ray_attacks<-11>(sq, occupied);
}

SquareSet rook_attacks(Square sq, SquareSet occupied) {
    return ray_attacks<12>(sq, occupied) | ray_attacks<-12>(sq, occupied) |
           ray_attacks<1>(sq, occupied) | ray_attacks<-1>(sq, occupied);
}

SquareSet attacks_of(int kind, Square sq, SquareSet occupied) {
    switch (kind) {
    case KNIGHT:
        return SQUARE_SETS.knight[sq];
    case BISHOP:
        return bishop_attacks(sq, occupied);
    case ROOK:
        return rook_attacks(sq, occupied);
    default:
        return bishop_attacks(sq, occupied) | rook_attacks(sq, occupied);
    }
}

void material_and_squares(const Placement& p, EvalSums& sums, int& phase) {
    for (int side : {WHITE, BLACK})
        for (int kind = PAWN; kind < KINDS; ++kind) {
            const SquareSet set = p.by_kind[side][kind];
            const int count = p.count[side][kind];
            if (kind != KING)
                add_weight(sums, side, weights::MATERIAL + kind, count);
            phase += PHASE_OF_KIND[kind] * count;
            for (SquareSet left = set; left != 0; left &= left - 1) {
                const int b = std::countr_zero(left);
                add_weight(sums, side,
                           weights::PIECE_SQUARE + 64 * kind + (side == WHITE ? b : b ^ 56), 1);
            }
        }
}

// Rooks and queens on files without own pawns: open when there are no pawns at all.
void file_terms(const Placement& p, int side, int b, int open, int half_open, EvalSums& sums) {
    const SquareSet file = EVAL_MASKS.file[b % 8];
    if ((file & p.by_kind[side][PAWN]) != 0)
        return;
    add_weight(sums, side, (file & p.by_kind[side ^ 1][PAWN]) == 0 ? open : half_open, 1);
}

// Mobility, king-zone attacks, outposts, file and seventh-rank terms and threats of one side.
void piece_terms(const Placement& p, int side, EvalSums& sums) {
    const int them = side ^ 1;
    const SquareSet safe = ~p.occupied[side] & ~p.pawn_attacks[them];
    const SquareSet zone = SQUARE_SETS.king[p.king[them]] | SQUARE_SETS.bit[p.king[them]];
    const SquareSet occupied = p.occupied[WHITE] | p.occupied[BLACK];
    SquareSet minor_attacks = 0, rook_attacks_all = 0;
    int attackers = 0;
    for (int kind = KNIGHT; kind <= QUEEN; ++kind)
        for (SquareSet left = p.by_kind[side][kind]; left != 0; left &= left - 1) {
            const int b = std::countr_zero(left);
            const Square sq = SQUARE_SETS.square[b];
            const SquareSet attacks = attacks_of(kind, sq, occupied);
            add_weight(sums, side, MOBILITY_OF_KIND[kind] + count_squares(attacks & safe), 1);
            const int zone_hits = count_squares(attacks & zone);
            if (zone_hits > 0) {
                add_weight(sums, side, weights::KING_ZONE_ATTACK + kind - KNIGHT, zone_hits);
                ++attackers;
            }
            const int rank = relative_rank(b, side);
            if (kind == KNIGHT || kind == BISHOP) {
                minor_attacks |= attacks;
                const bool outpost = rank >= OUTPOST_FIRST_RANK && rank <= OUTPOST_LAST_RANK &&
                                     (p.pawn_attacks[side] & SQUARE_SETS.bit[sq]) != 0 &&
                                     (p.by_kind[them][PAWN] & EVAL_MASKS.passed_span[side][b] &
                                      EVAL_MASKS.adjacent_files[b % 8]) == 0;
                if (outpost)
                    add_weight(sums, side,
                               kind == KNIGHT ? weights::KNIGHT_OUTPOST : weights::BISHOP_OUTPOST,
                               1);
            } else if (kind == ROOK) {
                rook_attacks_all |= attacks;
                file_terms(p, side, b, weights::ROOK_OPEN_FILE, weights::ROOK_HALF_OPEN_FILE, sums);
                if (rank == SEVENTH_RANK)
                    add_weight(sums, side, weights::ROOK_SEVENTH, 1);
            } else {
                file_terms(p, side, b, weights::QUEEN_OPEN_FILE, weights::QUEEN_HALF_OPEN_FILE,
                           sums);
                if (rank == SEVENTH_RANK)
                    add_weight(sums, side, weights::QUEEN_SEVENTH, 1);
            }
        }
    if (attackers > 0)
        add_weight(sums, side,
                   weights::KING_ATTACKERS + std::min(attackers, MAX_KING_ATTACKERS) - 1, 1);
    const SquareSet minors = p.by_kind[them][KNIGHT] | p.by_kind[them][BISHOP];
    const SquareSet majors = p.by_kind[them][ROOK] | p.by_kind[them][QUEEN];
    const int threats[5][2] = {
        {weights::THREAT_PAWN_ON_MINOR, count_squares(p.pawn_attacks[side] & minors)},
        {weights::THREAT_PAWN_ON_MAJOR, count_squares(p.pawn_attacks[side] & majors)},
        {weights::THREAT_MINOR_ON_ROOK, count_squares(minor_attacks & p.by_kind[them][ROOK])},
        {weights::THREAT_MINOR_ON_QUEEN, count_squares(minor_attacks & p.by_kind[them][QUEEN])},
        {weights::THREAT_ROOK_ON_QUEEN, count_squares(rook_attacks_all & p.by_kind[them][QUEEN])},
    };
    for (const auto& [index, count] : threats)
        if (count > 0)
            add_weight(sums, side, index, count);
}

// The nearest pawn of `pawns` in front of the king on one file, as a rank distance; 0 for none.
int pawn_distance_ahead(SquareSet pawns, int side, int king_bit) {
    const int rank = king_bit >> 3;
    const SquareSet ahead = side == WHITE ? (rank == 7 ? 0 : ~SquareSet{0} << (8 * (rank + 1)))
                                          : (SquareSet{1} << (8 * rank)) - 1;
    const SquareSet found = pawns & ahead;
    if (found == 0)
        return 0;
    const int b = side == WHITE ? std::countr_zero(found) : 63 - std::countl_zero(found);
    return b / 8 > rank ? b / 8 - rank : rank - b / 8;
}

// Shield and storm pawns on the king's file and its neighbours, and an open king file.
void king_terms(const Placement& p, int side, EvalSums& sums) {
    const int king = p.king_bit[side];
    const int king_file = king & 7;
    const SquareSet own = p.by_kind[side][PAWN], enemy = p.by_kind[side ^ 1][PAWN];
    for (int file = std::max(0, king_file - 1); file <= std::min(7, king_file + 1); ++file) {
        const int shield = pawn_distance_ahead(own & EVAL_MASKS.file[file], side, king);
        add_weight(sums, side,
                   weights::KING_SHIELD +
                       (shield == 0 || shield > SHIELD_RANKS ? SHIELD_RANKS : shield - 1),
                   1);
        const int storm = pawn_distance_ahead(enemy & EVAL_MASKS.file[file], side, king);
        if (storm > 0 && storm <= STORM_RANKS)
            add_weight(sums, side, weights::KING_STORM + storm - 1, 1);
    }
    const SquareSet file = EVAL_MASKS.file[king_file];
    if ((file & (own | enemy)) == 0)
        add_weight(sums, side, weights::KING_OPEN_FILE, 1);
    else if ((file & own) == 0)
        add_weight(sums, side, weights::KING_HALF_OPEN_FILE, 1);
}

// Passed pawns: a free path to the last rank, and both kings' distances to the stop square.
void passed_terms(const Placement& p, int side, SquareSet passed, EvalSums& sums) {
    const SquareSet occupied = p.occupied[WHITE] | p.occupied[BLACK];
    for (SquareSet left = passed & p.by_kind[side][PAWN]; left != 0; left &= left - 1) {
        const int b = std::countr_zero(left);
        const int rank = relative_rank(b, side);
        if ((EVAL_MASKS.ahead[side][b] & occupied) == 0)
            add_weight(sums, side, weights::PASSED_FREE + rank, 1);
        const int stop = side == WHITE ? b + 8 : b - 8;
        add_weight(sums, side, weights::PASSED_OWN_KING + rank,
                   bit_distance(stop, p.king_bit[side]));
        add_weight(sums, side, weights::PASSED_ENEMY_KING + rank,
                   bit_distance(stop, p.king_bit[side ^ 1]));
    }
}

int edge_points(const Placement& p, int side) {
    int points = 0;
    for (int kind = KNIGHT; kind <= QUEEN; ++kind)
        points += EDGE_POINTS[kind] * p.count[side][kind];
    return points;
}

// How far the endgame part keeps its value: lower in endings that are hard to win.
int endgame_scale(const Placement& p, int eg) {
    const int strong = eg > 0 ? WHITE : BLACK;
    if (p.by_kind[strong][PAWN] == 0 &&
        edge_points(p, strong) - edge_points(p, strong ^ 1) <= SMALL_EDGE_POINTS)
        return SCALE_NO_PAWNS_SMALL_EDGE;
    const SquareSet wb = p.by_kind[WHITE][BISHOP], bb = p.by_kind[BLACK][BISHOP];
    if (p.count[WHITE][BISHOP] == 1 && p.count[BLACK][BISHOP] == 1 &&
        ((wb & DARK_SQUARES) != 0) != ((bb & DARK_SQUARES) != 0)) {
        const SquareSet others = p.by_kind[WHITE][KNIGHT] | p.by_kind[WHITE][ROOK] |
                                 p.by_kind[WHITE][QUEEN] | p.by_kind[BLACK][KNIGHT] |
                                 p.by_kind[BLACK][ROOK] | p.by_kind[BLACK][QUEEN];
        return others == 0 ? SCALE_OPPOSITE_BISHOPS : SCALE_OPPOSITE_BISHOPS_WITH_PIECES;
    }
    return SCALE_NORMAL;
}

// The whole evaluation; the pawn terms from `pawns` when given, else computed afresh.
int evaluate_position(PawnTable* pawns, EvalTrace* trace) {
    Placement p;
    find_pieces(p);
    EvalSums sums;
    sums.trace = trace;
    int phase = 0;
    material_and_squares(p, sums, phase);
    SquareSet passed;
    if (pawns != nullptr) {
        const PawnEntry& entry =
            probe_pawn_table(*pawns, p.by_kind[WHITE][PAWN], p.by_kind[BLACK][PAWN]);
        sums.score += entry.score;
        passed = entry.passed;
    } else {
        passed = evaluate_pawn_structure(p.by_kind[WHITE][PAWN], p.by_kind[BLACK][PAWN], sums);
    }
    for (int side : {WHITE, BLACK}) {
        piece_terms(p, side, sums);
        king_terms(p, side, sums);
        passed_terms(p, side, passed, sums);
        if (p.count[side][BISHOP] >= 2)
            add_weight(sums, side, weights::BISHOP_PAIR, 1);
    }
    add_weight(sums, side_to_move, weights::TEMPO, 1);
    phase = std::min(phase, PHASE_MAX);
    const int scale = endgame_scale(p, packed_eg(sums.score));
    if (trace != nullptr) {
        trace->phase = phase;
        trace->scale = scale;
    }
    const int white_view = blend(packed_mg(sums.score), packed_eg(sums.score), phase, scale);
    return side_to_move == WHITE ? white_view : -white_view;
}

} // namespace

void clear_eval_state(EvalState& state) {
    clear_pawn_table(state.pawns);
}

int evaluate_tapered(EvalState& state) {
    return evaluate_position(&state.pawns, nullptr);
}

int trace_tapered(EvalTrace& trace) {
    trace = EvalTrace{};
    return evaluate_position(nullptr, &trace);
}

void split_by_term(const EvalTrace& trace, TermScores& scores) {
    scores = TermScores{};
    for (int g = 0; g < WEIGHT_GROUP_COUNT; ++g) {
        const WeightGroup& group = WEIGHT_GROUPS[g];
        for (int i = group.offset; i < group.offset + group.count; ++i)
            for (int side : {WHITE, BLACK}) {
                scores.mg[group.term][side] += trace.count[side][i] * EVAL_WEIGHTS[i].mg;
                scores.eg[group.term][side] += trace.count[side][i] * EVAL_WEIGHTS[i].eg;
            }
    }
}

int score_of_trace(const EvalTrace& trace, const WeightPair* table) {
    int mg = 0, eg = 0;
    for (int i = 0; i < weights::COUNT; ++i) {
        const int net = trace.count[WHITE][i] - trace.count[BLACK][i];
        mg += net * table[i].mg;
        eg += net * table[i].eg;
    }
    return blend(mg, eg, trace.phase, trace.scale);
}

} // namespace tarvik
