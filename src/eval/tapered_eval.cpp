// The tapered evaluation, summed from White's point of view: each side's terms are counted the
// same way from its own side of the board and subtracted for Black. The square sets every term
// reads come from the search's line sums (or one walk over the piece list); the pawn terms and
// the king shelter come from the pawn table, and a position met again from the cache.
#include "eval/tapered_eval.h"

#include <algorithm>
#include <bit>

#include "board/position.h"
#include "eval/eval_masks.h"
#include "eval/line_sums.h"
#include "eval/slider_attacks.h"

namespace tarvik {

namespace {

// Piece kinds in the order of the weight groups.
enum : int { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, KINDS };
static_assert(KINDS == PIECE_KINDS);

constexpr int WHITE_CODE_OF_KIND[KINDS] = {W_PAWN, W_KNIGHT, W_BISHOP, W_ROOK, W_QUEEN, W_KING};
constexpr int MOBILITY_OF_KIND[KINDS] = {0,
                                         weights::MOBILITY_KNIGHT,
                                         weights::MOBILITY_BISHOP,
                                         weights::MOBILITY_ROOK,
                                         weights::MOBILITY_QUEEN,
                                         0};

constexpr int OUTPOST_FIRST_RANK = 3; // the fourth rank from the owner's side
constexpr int OUTPOST_LAST_RANK = 5;  // the sixth
constexpr int SEVENTH_RANK = 6;
constexpr int MAX_KING_ATTACKERS = 8; // the attacker table's last entry counts 8 and more

// Phase points by kind: a minor piece 1, a rook 2, a queen 4.
constexpr int PHASE_OF_KIND[KINDS] = {0, 1, 1, 2, 4, 0};

// Drawish endings: the endgame part is scaled by these / SCALE_NORMAL.
constexpr int SCALE_OPPOSITE_BISHOPS = 64;              // one bishop each, nothing else but pawns
constexpr int SCALE_OPPOSITE_BISHOPS_WITH_PIECES = 104; // the same with other pieces on
constexpr int SCALE_NO_PAWNS_SMALL_EDGE = 16;           // the stronger side has no pawns and
constexpr int SMALL_EDGE_POINTS = 3;                    // at most this many points more
constexpr int EDGE_POINTS[KINDS] = {0, 3, 3, 5, 9, 0};
constexpr SquareSet DARK_SQUARES = 0xAA55AA55AA55AA55ull;
constexpr int EVAL_CACHE_SHIFT = 64 - std::countr_zero(unsigned(EVAL_CACHE_ENTRIES));

// The score of each side, from its own point of view, and the trace when TRACE is set. Each side
// has its own sum, so that adding needs no test of the side; Black's is subtracted at the end.
template <bool TRACE> struct Tally {
    PackedScore side_score[2] = {0, 0};
    EvalTrace* trace = nullptr;
};

template <bool TRACE> void add(Tally<TRACE>& tally, int side, int index, int times) {
    tally.side_score[side] += PACKED_WEIGHTS[index] * static_cast<PackedScore>(times);
    if constexpr (TRACE)
        tally.trace->count[side][index] =
            static_cast<std::int16_t>(tally.trace->count[side][index] + times);
}

// Material and piece-square weight of a piece in one packed word, by side, kind and bit, for
// the evaluation without a trace.
struct PieceSquareScores {
    PackedScore of[2][KINDS][64];
};

PieceSquareScores make_piece_square_scores() {
    PieceSquareScores s{};
    for (int side : {WHITE, BLACK})
        for (int kind = PAWN; kind < KINDS; ++kind)
            for (int b = 0; b < 64; ++b) {
                const WeightPair square =
                    EVAL_WEIGHTS[weights::PIECE_SQUARE + 64 * kind + (side == WHITE ? b : b ^ 56)];
                s.of[side][kind][b] = pack_score(square.mg, square.eg);
                if (kind != KING) {
                    const WeightPair material = EVAL_WEIGHTS[weights::MATERIAL + kind];
                    s.of[side][kind][b] += pack_score(material.mg, material.eg);
                }
            }
    return s;
}

const PieceSquareScores PIECE_SQUARE_SCORES = make_piece_square_scores();

// Where everything stands, by side (WHITE, BLACK) and kind.
struct Placement {
    SquareSet by_kind[2][KINDS];
    SquareSet occupied[2];
    SquareSet all;
    SquareSet pawn_attacks[2];
    Square king[2]; // the highest-placed king of the side; 0 for none
    int king_bit[2];
};

// The placement from per-code square sets (indexed by piece code, as in PieceSums).
void place_pieces(const SquareSet* kinds, Placement& p) {
    for (int side : {WHITE, BLACK}) {
        SquareSet occupied = 0;
        for (int kind = PAWN; kind < KINDS; ++kind) {
            p.by_kind[side][kind] = kinds[piece_of_side(WHITE_CODE_OF_KIND[kind], side)];
            occupied |= p.by_kind[side][kind];
        }
        p.occupied[side] = occupied;
        const SquareSet king = p.by_kind[side][KING];
        p.king[side] = SQUARE_SETS.square_from_top[std::countl_zero(king)];
        p.king_bit[side] = king != 0 ? 63 - std::countl_zero(king) : bit_of(0);
        p.pawn_attacks[side] = pawn_attacks(p.by_kind[side][PAWN], side);
    }
    p.all = p.occupied[WHITE] | p.occupied[BLACK];
}

// The per-code square sets of `pos`, from the piece list. Captured entries hold
// square 0, whose cell is OFF_BOARD and whose bit is empty.
void collect_kinds(const Position& pos, SquareSet* kinds) {
    for (int code = 0; code < KIND_SLOTS; ++code)
        kinds[code] = 0;
    for (int slot = 1; slot <= pos.piece_count; ++slot) {
        const Square sq = pos.piece_squares[slot];
        kinds[pos.board[sq]] |= SQUARE_SETS.bit[sq];
    }
}

bool more_than_one(SquareSet set) {
    return (set & (set - 1)) != 0;
}

// Material and piece squares, each weight apart, for the trace.
void material_and_squares(const Placement& p, Tally<true>& tally) {
    for (int side : {WHITE, BLACK})
        for (int kind = PAWN; kind < KINDS; ++kind) {
            const SquareSet set = p.by_kind[side][kind];
            if (kind != KING)
                add(tally, side, weights::MATERIAL + kind, count_squares(set));
            for (SquareSet left = set; left != 0; left &= left - 1) {
                const int b = std::countr_zero(left);
                add(tally, side, weights::PIECE_SQUARE + 64 * kind + (side == WHITE ? b : b ^ 56),
                    1);
            }
        }
}

// Material, piece squares and phase points from those of the last evaluation: only the pieces
// that came or went since then change them, one table word each.
void material_and_squares(const Placement& p, EvalState& state, Tally<false>& tally) {
    for (int side : {WHITE, BLACK}) {
        PackedScore score = state.square_sums[side];
        for (int kind = PAWN; kind < KINDS; ++kind) {
            const SquareSet now = p.by_kind[side][kind], before = state.placed[side][kind];
            if (now == before)
                continue;
            const PackedScore* of = PIECE_SQUARE_SCORES.of[side][kind];
            for (SquareSet left = now & ~before; left != 0; left &= left - 1) {
                score += of[std::countr_zero(left)];
                state.phase_points += PHASE_OF_KIND[kind];
            }
            for (SquareSet left = before & ~now; left != 0; left &= left - 1) {
                score -= of[std::countr_zero(left)];
                state.phase_points -= PHASE_OF_KIND[kind];
            }
            state.placed[side][kind] = now;
        }
        state.square_sums[side] = score;
        tally.side_score[side] += score;
    }
}

// The phase points of the whole placement, for the trace.
int phase_points(const Placement& p) {
    int points = 0;
    for (int side : {WHITE, BLACK})
        for (int kind = PAWN; kind < KINDS; ++kind)
            points += PHASE_OF_KIND[kind] * count_squares(p.by_kind[side][kind]);
    return points;
}

template <int KIND> SquareSet attacks_of(int b, SquareSet occupied) {
    if constexpr (KIND == KNIGHT)
        return SQUARE_SETS.knight[SQUARE_SETS.square[b]];
    else if constexpr (KIND == BISHOP)
        return bishop_attacks_of_bit(b, occupied);
    else if constexpr (KIND == ROOK)
        return rook_attacks_of_bit(b, occupied);
    else
        return bishop_attacks_of_bit(b, occupied) | rook_attacks_of_bit(b, occupied);
}

// Rooks and queens on files without own pawns: open when there are no pawns at all.
template <bool TRACE>
void file_terms(const Placement& p, int side, int b, int open, int half_open, Tally<TRACE>& tally) {
    const SquareSet file = EVAL_MASKS.file[b & 7];
    if ((file & p.by_kind[side][PAWN]) != 0)
        return;
    add(tally, side, (file & p.by_kind[side ^ 1][PAWN]) == 0 ? open : half_open, 1);
}

// Relative ranks of each side (WHITE, BLACK) as square sets.
struct RankMasks {
    SquareSet outpost[2]; // OUTPOST_FIRST_RANK..OUTPOST_LAST_RANK
    SquareSet seventh[2];
};

constexpr RankMasks make_rank_masks() {
    RankMasks m{};
    for (int b = 0; b < 64; ++b)
        for (int side : {WHITE, BLACK}) {
            const int rank = relative_rank(b, side);
            if (rank >= OUTPOST_FIRST_RANK && rank <= OUTPOST_LAST_RANK)
                m.outpost[side] |= SquareSet{1} << b;
            if (rank == SEVENTH_RANK)
                m.seventh[side] |= SquareSet{1} << b;
        }
    return m;
}
constexpr RankMasks RANK_MASKS = make_rank_masks();

// The squares every enemy pawn attack lies ahead of, as seen by `side`: an enemy pawn on an
// adjacent file further up the board can still drive a piece away from them.
SquareSet behind_enemy_pawn_attacks(const Placement& p, int side) {
    SquareSet span = p.pawn_attacks[side ^ 1];
    if (side == WHITE) {
        span |= span >> 8;
        span |= span >> 16;
        span |= span >> 32;
    } else {
        span |= span << 8;
        span |= span << 16;
        span |= span << 32;
    }
    return span;
}

// Outposts: squares on the middle ranks of the enemy half that an own pawn defends and no
// enemy pawn can ever attack.
SquareSet outposts(const Placement& p, int side) {
    return RANK_MASKS.outpost[side] & p.pawn_attacks[side] & ~behind_enemy_pawn_attacks(p, side);
}

// What the pieces of one side have found so far, for the king-zone and threat terms.
struct PieceAttacks {
    SquareSet safe; // squares that count for mobility: not own, not attacked by enemy pawns
    SquareSet zone; // the enemy king's square and its neighbours
    SquareSet outposts;
    SquareSet minor;
    SquareSet rook;
    int attackers; // pieces that hit the zone
};

// Mobility, king-zone attacks, outposts, file and seventh-rank terms of the pieces of one kind.
template <int KIND, bool TRACE>
void kind_terms(const Placement& p, int side, PieceAttacks& found, Tally<TRACE>& tally) {
    for (SquareSet left = p.by_kind[side][KIND]; left != 0; left &= left - 1) {
        const int b = std::countr_zero(left);
        const SquareSet attacks = attacks_of<KIND>(b, p.all);
        add(tally, side, MOBILITY_OF_KIND[KIND] + count_squares(attacks & found.safe), 1);
        const SquareSet zone_hits = attacks & found.zone;
        if (zone_hits != 0) {
            add(tally, side, weights::KING_ZONE_ATTACK + KIND - KNIGHT, count_squares(zone_hits));
            ++found.attackers;
        }
        const bool on_seventh = ((RANK_MASKS.seventh[side] >> b) & 1) != 0;
        if constexpr (KIND == KNIGHT || KIND == BISHOP) {
            found.minor |= attacks;
            if ((found.outposts >> b) & 1)
                add(tally, side, KIND == KNIGHT ? weights::KNIGHT_OUTPOST : weights::BISHOP_OUTPOST,
                    1);
        } else if constexpr (KIND == ROOK) {
            found.rook |= attacks;
            file_terms(p, side, b, weights::ROOK_OPEN_FILE, weights::ROOK_HALF_OPEN_FILE, tally);
            if (on_seventh)
                add(tally, side, weights::ROOK_SEVENTH, 1);
        } else {
            file_terms(p, side, b, weights::QUEEN_OPEN_FILE, weights::QUEEN_HALF_OPEN_FILE, tally);
            if (on_seventh)
                add(tally, side, weights::QUEEN_SEVENTH, 1);
        }
    }
}

// Counts `index` once per square of `targets`, when there are any.
template <bool TRACE>
void add_per_square(Tally<TRACE>& tally, int side, int index, SquareSet targets) {
    if (targets != 0)
        add(tally, side, index, count_squares(targets));
}

// The piece terms of one side, then the king attackers and the threats.
template <bool TRACE> void piece_terms(const Placement& p, int side, Tally<TRACE>& tally) {
    const int them = side ^ 1;
    PieceAttacks found{};
    found.safe = ~p.occupied[side] & ~p.pawn_attacks[them];
    found.zone = SQUARE_SETS.king[p.king[them]] | SQUARE_SETS.bit[p.king[them]];
    found.outposts = outposts(p, side);
    kind_terms<KNIGHT>(p, side, found, tally);
    kind_terms<BISHOP>(p, side, found, tally);
    kind_terms<ROOK>(p, side, found, tally);
    kind_terms<QUEEN>(p, side, found, tally);
    if (found.attackers > 0)
        add(tally, side,
            weights::KING_ATTACKERS + std::min(found.attackers, MAX_KING_ATTACKERS) - 1, 1);
    const SquareSet minors = p.by_kind[them][KNIGHT] | p.by_kind[them][BISHOP];
    const SquareSet majors = p.by_kind[them][ROOK] | p.by_kind[them][QUEEN];
    add_per_square(tally, side, weights::THREAT_PAWN_ON_MINOR, p.pawn_attacks[side] & minors);
    add_per_square(tally, side, weights::THREAT_PAWN_ON_MAJOR, p.pawn_attacks[side] & majors);
    add_per_square(tally, side, weights::THREAT_MINOR_ON_ROOK, found.minor & p.by_kind[them][ROOK]);
    add_per_square(tally, side, weights::THREAT_MINOR_ON_QUEEN,
                   found.minor & p.by_kind[them][QUEEN]);
    add_per_square(tally, side, weights::THREAT_ROOK_ON_QUEEN, found.rook & p.by_kind[them][QUEEN]);
}

// Passed pawns: a free path to the last rank, and both kings' distances to the stop square.
template <bool TRACE>
void passed_terms(const Placement& p, int side, SquareSet passed, Tally<TRACE>& tally) {
    for (SquareSet left = passed & p.by_kind[side][PAWN]; left != 0; left &= left - 1) {
        const int b = std::countr_zero(left);
        const int rank = relative_rank(b, side);
        if ((EVAL_MASKS.ahead[side][b] & p.all) == 0)
            add(tally, side, weights::PASSED_FREE + rank, 1);
        const int stop = side == WHITE ? b + 8 : b - 8;
        add(tally, side, weights::PASSED_OWN_KING + rank, bit_distance(stop, p.king_bit[side]));
        add(tally, side, weights::PASSED_ENEMY_KING + rank,
            bit_distance(stop, p.king_bit[side ^ 1]));
    }
}

int edge_points(const Placement& p, int side) {
    int points = 0;
    for (int kind = KNIGHT; kind <= QUEEN; ++kind)
        points += EDGE_POINTS[kind] * count_squares(p.by_kind[side][kind]);
    return points;
}

bool exactly_one(SquareSet set) {
    return set != 0 && !more_than_one(set);
}

// How far the endgame part keeps its value: lower in endings that are hard to win.
int endgame_scale(const Placement& p, int eg) {
    const int strong = eg > 0 ? WHITE : BLACK;
    if (p.by_kind[strong][PAWN] == 0 &&
        edge_points(p, strong) - edge_points(p, strong ^ 1) <= SMALL_EDGE_POINTS)
        return SCALE_NO_PAWNS_SMALL_EDGE;
    const SquareSet wb = p.by_kind[WHITE][BISHOP], bb = p.by_kind[BLACK][BISHOP];
    if (exactly_one(wb) && exactly_one(bb) &&
        ((wb & DARK_SQUARES) != 0) != ((bb & DARK_SQUARES) != 0)) {
        const SquareSet others = p.by_kind[WHITE][KNIGHT] | p.by_kind[WHITE][ROOK] |
                                 p.by_kind[WHITE][QUEEN] | p.by_kind[BLACK][KNIGHT] |
                                 p.by_kind[BLACK][ROOK] | p.by_kind[BLACK][QUEEN];
        return others == 0 ? SCALE_OPPOSITE_BISHOPS : SCALE_OPPOSITE_BISHOPS_WITH_PIECES;
    }
    return SCALE_NORMAL;
}

// The whole evaluation of the pieces in `kinds`: with the trace, everything computed afresh;
// without it, from and into `state`.
template <bool TRACE>
int evaluate_position(const Position& pos, const SquareSet* kinds, EvalState* state,
                      EvalTrace* trace) {
    Placement p;
    place_pieces(kinds, p);
    Tally<TRACE> tally;
    tally.trace = trace;
    PackedScore score = 0;
    SquareSet passed;
    const SquareSet white_pawns = p.by_kind[WHITE][PAWN], black_pawns = p.by_kind[BLACK][PAWN];
    if constexpr (TRACE) {
        material_and_squares(p, tally);
        EvalSums pawn_sums;
        pawn_sums.trace = trace;
        passed = evaluate_pawn_structure(white_pawns, black_pawns, pawn_sums);
        for (int side : {WHITE, BLACK})
            add_king_shelter(white_pawns, black_pawns, side, p.king_bit[side], pawn_sums);
        score = pawn_sums.score;
    } else {
        material_and_squares(p, *state, tally);
        PawnEntry& entry = probe_pawn_table(state->pawns, white_pawns, black_pawns);
        score = entry.score + king_shelter(entry, WHITE, p.king_bit[WHITE]) +
                king_shelter(entry, BLACK, p.king_bit[BLACK]);
        passed = entry.passed;
    }
    for (int side : {WHITE, BLACK}) {
        piece_terms(p, side, tally);
        passed_terms(p, side, passed, tally);
        if (more_than_one(p.by_kind[side][BISHOP]))
            add(tally, side, weights::BISHOP_PAIR, 1);
    }
    add(tally, pos.side_to_move, weights::TEMPO, 1);
    score += tally.side_score[WHITE] - tally.side_score[BLACK];
    const int phase = std::min(TRACE ? phase_points(p) : state->phase_points, PHASE_MAX);
    const int scale = endgame_scale(p, packed_eg(score));
    if constexpr (TRACE) {
        trace->phase = phase;
        trace->scale = scale;
    }
    const int white_view = blend(packed_mg(score), packed_eg(score), phase, scale);
    return pos.side_to_move == WHITE ? white_view : -white_view;
}

// The untraced evaluation, with everything it calls in this file built into it. Where the
// processor has the newer x86-64 instructions (a set's squares counted in one), a second copy
// uses them.
[[gnu::flatten]]
// (Not under the thread sanitizer: the choice of copy runs before the sanitizer is ready.)
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
[[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif
int evaluate_untraced(const Position& pos, const SquareSet* kinds, EvalState& state) {
    return evaluate_position<false>(pos, kinds, &state, nullptr);
}

} // namespace

void clear_eval_state(EvalState& state) {
    clear_pawn_table(state.pawns);
    for (EvalCacheEntry& entry : state.cache)
        entry = EvalCacheEntry{};
    // No pieces: the sums of an empty board.
    for (int side : {WHITE, BLACK}) {
        for (SquareSet& set : state.placed[side])
            set = 0;
        state.square_sums[side] = 0;
    }
    state.phase_points = 0;
}

int evaluate_tapered(const Position& pos, EvalState& state) {
    SquareSet kinds[KIND_SLOTS];
    collect_kinds(pos, kinds);
    return evaluate_untraced(pos, kinds, state);
}

int evaluate_tapered_line(const Position& pos, const PieceSums& sums, EvalState& state, Key key) {
    EvalCacheEntry& entry = state.cache[key >> EVAL_CACHE_SHIFT];
    if (entry.filled && entry.key == key)
        return entry.score;
    entry.score = evaluate_untraced(pos, sums.kinds, state);
    entry.key = key;
    entry.filled = true;
    return entry.score;
}

int trace_tapered(const Position& pos, EvalTrace& trace) {
    trace = EvalTrace{};
    SquareSet kinds[KIND_SLOTS];
    collect_kinds(pos, kinds);
    return evaluate_position<true>(pos, kinds, nullptr, &trace);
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
