// The static evaluation, summed from White's point of view: every Black term mirrors a White one
// with the opposite sign. The material and the squares of each kind of piece come from a walk over
// the piece list, or in the search from the sums kept along its line; the terms that depend on the
// pawns alone are kept by pawn placement, as the search meets the same pawns often.
#include "eval/evaluate.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "board/position.h"
#include "eval/line_sums.h"
#include "eval/tables.h"

namespace tarvik {

namespace {

constexpr int ISOLATED_PAWN = 10;
constexpr int ISOLATED_ON_OPEN_FILE = 20;
constexpr int DOUBLED_PAWN = 3; // per extra pawn on the file, for each pawn there
constexpr int PASSED_BASE = 15; // plus 3 times the pawn's table value
constexpr int PASSED_TABLE_FACTOR = 3;
constexpr int PASSED_SUPPORTED = 30; // a passed pawn that is not isolated
constexpr int ROOK_ON_SEVENTH = 10;
constexpr int ROOK_HALF_OPEN_FILE = 8;
constexpr int ROOK_OPEN_FILE = 3; // on top of the half-open bonus
constexpr int EARLY_QUEEN = 7;
constexpr int CASTLED = 30;
constexpr int NO_COVER_PAWN = 7; // per file next to or under the king without own pawn
constexpr int STORM_FOURTH_RANK = 8;
constexpr int STORM_THIRD_RANK = 11;
constexpr int KING_OFF_BACK_RANK = 8;
constexpr int OPEN_FILE_NEXT_TO_KING = 4;
constexpr int OPEN_FILE_UNDER_KING = 5;
constexpr int BLOCKED_CENTRE_PAWN = 8;
constexpr int KING_WING_MIN_FILES = 3; // the wing terms apply to kings at least 3 files apart

// Shelter squares in front of a castled king: offset, cost when touched, extra cost when the
// own pawn is not one rank further either.
struct Shelter {
    int offset, moved, gone;
};
constexpr Shelter SHELTER[3] = {{11, 3, 6}, {12, 4, 8}, {13, 3, 6}};

// Pawns per file of both sides in one word: four bits per file, White's files a..h in bits
// 0..31 and Black's in bits 32..63 (a file holds at most 8 pawns of a side). A file beyond the
// a- or h-file has no bits and so counts as holding no pawns.
using PawnFiles = std::uint64_t;

constexpr int BLACK_FILES = 32;
constexpr PawnFiles WHITE_HALF = 0xffffffff;

constexpr PawnFiles file_mask(int file) {
    return PawnFiles{0xf} << (4 * file);
}
constexpr PawnFiles neighbour_mask(int file) {
    return (file > 0 ? file_mask(file - 1) : 0) | (file < 7 ? file_mask(file + 1) : 0);
}

struct SquareInfo {
    std::uint8_t file[BOARD_CELLS]; // 0..7 on the board
    std::uint8_t rank[BOARD_CELLS]; // 0..7 on the board
};

constexpr SquareInfo make_square_info() {
    SquareInfo info{};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) {
            const Square sq = make_square(file, rank);
            info.file[sq] = static_cast<std::uint8_t>(file);
            info.rank[sq] = static_cast<std::uint8_t>(rank);
        }
    return info;
}
constexpr SquareInfo SQUARE_INFO = make_square_info();

constexpr PawnFiles FILE_MASK[8] = {file_mask(0), file_mask(1), file_mask(2), file_mask(3),
                                    file_mask(4), file_mask(5), file_mask(6), file_mask(7)};
constexpr PawnFiles NEIGHBOUR_MASK[8] = {neighbour_mask(0), neighbour_mask(1), neighbour_mask(2),
                                         neighbour_mask(3), neighbour_mask(4), neighbour_mask(5),
                                         neighbour_mask(6), neighbour_mask(7)};

inline int pawns_on(PawnFiles files, int file) {
    return static_cast<int>((files >> (4 * file)) & 0xf);
}

// Pawn terms of one pawn on `file`; `own` and `enemy` are the pawn files of its side and of the
// other (each in the low half). Straight arithmetic, as pawns are too many to branch on.
inline int pawn_structure(PawnFiles own, PawnFiles enemy, int file, int table_value) {
    const int isolated = (own & NEIGHBOUR_MASK[file]) == 0;
    const int open = (enemy & FILE_MASK[file]) == 0;
    const int passed = (enemy & (NEIGHBOUR_MASK[file] | FILE_MASK[file])) == 0;
    // Each of the n pawns on a file loses 3 (n - 1); n is at least 1, the pawn itself.
    const int doubled = DOUBLED_PAWN - DOUBLED_PAWN * pawns_on(own, file);
    return doubled - isolated * (ISOLATED_PAWN + open * ISOLATED_ON_OPEN_FILE) +
           passed * (PASSED_TABLE_FACTOR * table_value + PASSED_BASE +
                     (1 - isolated) * PASSED_SUPPORTED);
}

// What the pawns alone decide, for one placement of the pawns under one installation of the
// tables. The search meets the same pawns over and over, so these are kept, by placement.
struct PawnEntry {
    SquareSet white = 0, black = 0; // the placement
    PawnFiles files = 0;            // pawns per file
    int terms = 0;                  // the pawn terms, from White's point of view
    unsigned tables = 0;            // table_installations when computed; 0: never
};

constexpr int PAWN_CACHE_BITS = 13;
PawnEntry pawn_cache[1 << PAWN_CACHE_BITS];

inline void count_files(SquareSet pawns, int shift, PawnFiles& files) {
    for (; pawns != 0; pawns &= pawns - 1)
        files += PawnFiles{1} << (4 * (std::countr_zero(pawns) & 7) + shift);
}

template <bool WHITE_PAWNS> int pawn_terms(SquareSet pawns, PawnFiles own, PawnFiles enemy) {
    const SquareTable& table = WHITE_PAWNS ? white_pawn_table : black_pawn_table;
    int terms = 0;
    for (; pawns != 0; pawns &= pawns - 1) {
        const int bit = std::countr_zero(pawns);
        terms += pawn_structure(own, enemy, bit & 7, table[SQUARE_SETS.square[bit]]);
    }
    return terms;
}

const PawnEntry& pawn_entry(SquareSet white, SquareSet black) {
    const SquareSet mixed = (white ^ (black * 0x9e3779b97f4a7c15)) * 0xbf58476d1ce4e5b9;
    PawnEntry& entry = pawn_cache[mixed >> (64 - PAWN_CACHE_BITS)];
    if (entry.tables == table_installations && entry.white == white && entry.black == black)
        return entry;
    entry.white = white;
    entry.black = black;
    entry.tables = table_installations;
    entry.files = 0;
    count_files(white, 0, entry.files);
    count_files(black, BLACK_FILES, entry.files);
    const PawnFiles white_files = entry.files & WHITE_HALF;
    const PawnFiles black_files = entry.files >> BLACK_FILES;
    entry.terms = pawn_terms<true>(white, white_files, black_files) -
                  pawn_terms<false>(black, black_files, white_files);
    return entry;
}

inline int rook_files(PawnFiles own, PawnFiles enemy, int file) {
    if ((own & FILE_MASK[file]) != 0)
        return 0;
    return (enemy & FILE_MASK[file]) == 0 ? ROOK_HALF_OPEN_FILE + ROOK_OPEN_FILE
                                          : ROOK_HALF_OPEN_FILE;
}

// The number of squares of `set` other than `home`.
inline int count_off(SquareSet set, SquareSet home) {
    int count = 0;
    for (set &= ~home; set != 0; set &= set - 1)
        ++count;
    return count;
}

inline bool minor_piece_at_home(const Position& pos, Square b, Square c, Square f, Square g) {
    return pos.touch_count[b] == 0 || pos.touch_count[c] == 0 || pos.touch_count[f] == 0 ||
           pos.touch_count[g] == 0;
}

// Own pawns missing on the king's file and the files next to it (the edge counts as missing).
// A bit per file that holds a pawn, at the bottom of its four bits; the three files of interest
// are shifted to bits 0, 4 and 8 (beyond the edge a zero comes in) and added by one multiply.
inline int missing_cover(PawnFiles own, int file) {
    const PawnFiles occupied = (own | own >> 1 | own >> 2 | own >> 3) & 0x11111111;
    const PawnFiles window = (occupied << 4 >> (4 * file)) & 0x111;
    return 3 - static_cast<int>((window * 0x111 >> 8) & 0xf);
}

// King safety of one side in the middle game: `forward` is +12 for White, -12 for Black.
inline int king_safety(const Position& pos, Square king, bool castled, int forward, Piece own_pawn,
                       PawnFiles own) {
    int score = 0;
    if (castled) {
        score += CASTLED;
        for (const Shelter& s : SHELTER) {
            const Square shelter = forward > 0 ? king + s.offset : king - s.offset;
            if (pos.touch_count[shelter] != 0) {
                score -= s.moved;
                if (pos.board[shelter + forward] != own_pawn)
                    score -= s.gone;
            }
        }
    }
    return score - NO_COVER_PAWN * missing_cover(own, SQUARE_INFO.file[king]);
}

// Enemy pawns storming toward a king on its back rank, and enemy-free files around it; from
// the point of view of the king's side. `back_rank` is 0 for White, 7 for Black.
int king_wing(const Position& pos, Square king, int back_rank, int forward, Piece enemy_pawn,
              PawnFiles enemy) {
    int score = 0;
    if (SQUARE_INFO.rank[king] == back_rank) {
        for (int i = -1; i <= 1; ++i) {
            if (pos.touch_count[king + 6 * forward + i] == 0)
                continue;
            if (pos.board[king + 3 * forward + i] == enemy_pawn)
                score -= STORM_FOURTH_RANK;
            if (pos.board[king + 2 * forward + i] == enemy_pawn)
                score -= STORM_THIRD_RANK;
        }
    } else {
        score -= KING_OFF_BACK_RANK;
    }
    const int file = SQUARE_INFO.file[king];
    if (file == 7 || (enemy & FILE_MASK[file + 1]) == 0)
        score -= OPEN_FILE_NEXT_TO_KING;
    if ((enemy & FILE_MASK[file]) == 0)
        score -= OPEN_FILE_UNDER_KING;
    if (file == 0 || (enemy & FILE_MASK[file - 1]) == 0)
        score -= OPEN_FILE_NEXT_TO_KING;
    return score;
}

// The terms from the piece sums, inlined into each evaluation so that they become one sum there.
inline void fill_terms(const Position& pos, EvalTerms& t, const PieceSums& sums) {
    const SquareSet* kinds = sums.kinds;
    t.material += sums.material;

    const PawnEntry& pawns = pawn_entry(kinds[W_PAWN], kinds[B_PAWN]);
    t.pawns += pawns.terms;
    const PawnFiles white = pawns.files & WHITE_HALF;
    const PawnFiles black = pawns.files >> BLACK_FILES;

    // Second walk, kind by kind: the rooks, queens and kings.
    for (SquareSet set = kinds[W_ROOK]; set != 0; set &= set - 1) {
        const int bit = std::countr_zero(set);
        if (bit / 8 == 6)
            t.rooks += ROOK_ON_SEVENTH;
        t.rooks += rook_files(white, black, bit & 7);
    }
    for (SquareSet set = kinds[B_ROOK]; set != 0; set &= set - 1) {
        const int bit = std::countr_zero(set);
        if (bit / 8 == 1)
            t.rooks -= ROOK_ON_SEVENTH;
        t.rooks -= rook_files(black, white, bit & 7);
    }
    if (kinds[W_QUEEN] != 0 && minor_piece_at_home(pos, B1, C1, F1, G1))
        t.queens -= EARLY_QUEEN * count_off(kinds[W_QUEEN], SQUARE_SETS.bit[D1]);
    if (kinds[B_QUEEN] != 0 && minor_piece_at_home(pos, B8, C8, F8, G8))
        t.queens += EARLY_QUEEN * count_off(kinds[B_QUEEN], SQUARE_SETS.bit[D8]);
    if (middlegame) {
        for (SquareSet set = kinds[W_KING]; set != 0; set &= set - 1)
            t.king_safety += king_safety(pos, SQUARE_SETS.square[std::countr_zero(set)],
                                         pos.white_castled, 12, W_PAWN, white);
        for (SquareSet set = kinds[B_KING]; set != 0; set &= set - 1)
            t.king_safety -= king_safety(pos, SQUARE_SETS.square[std::countr_zero(set)],
                                         pos.black_castled, -12, B_PAWN, black);
    }

    if (middlegame && std::abs(SQUARE_INFO.file[pos.white_king_square] -
                               SQUARE_INFO.file[pos.black_king_square]) >= KING_WING_MIN_FILES) {
        t.king_wing += king_wing(pos, pos.white_king_square, 0, 12, B_PAWN, black);
        t.king_wing -= king_wing(pos, pos.black_king_square, 7, -12, W_PAWN, white);
    }

    // d2, e2 and d7, e7 at home while a piece has stood in front of them.
    if (pos.touch_count[D2] == 0 && pos.touch_count[D3] != 0)
        t.blocked_centre -= BLOCKED_CENTRE_PAWN;
    if (pos.touch_count[E2] == 0 && pos.touch_count[E3] != 0)
        t.blocked_centre -= BLOCKED_CENTRE_PAWN;
    if (pos.touch_count[D7] == 0 && pos.touch_count[D6] != 0)
        t.blocked_centre += BLOCKED_CENTRE_PAWN;
    if (pos.touch_count[E7] == 0 && pos.touch_count[E6] != 0)
        t.blocked_centre += BLOCKED_CENTRE_PAWN;
}

} // namespace

PieceSums line_sums;

void sum_pieces(const Position& pos, PieceSums& sums) {
    // Without a branch per piece. Neighbouring entries (often pawns of one rank) collect their
    // squares in two separate sets, so that one update need not wait for the other.
    int material = 0;
    SquareSet more_kinds[KIND_SLOTS];
    for (int k = 0; k < KIND_SLOTS; ++k)
        sums.kinds[k] = more_kinds[k] = 0;
    int i = 1;
    for (; i < pos.piece_count; i += 2) {
        const Square sq = pos.piece_squares[i], next = pos.piece_squares[i + 1];
        const int code = pos.board[sq], next_code = pos.board[next];
        material += material_table[code][sq] + material_table[next_code][next];
        sums.kinds[code] |= SQUARE_SETS.bit[sq];
        more_kinds[next_code] |= SQUARE_SETS.bit[next];
    }
    if (i == pos.piece_count) {
        const Square sq = pos.piece_squares[i];
        const int code = pos.board[sq];
        material += material_table[code][sq];
        sums.kinds[code] |= SQUARE_SETS.bit[sq];
    }
    for (int k = 0; k < KIND_SLOTS; ++k)
        sums.kinds[k] |= more_kinds[k];
    sums.material = material;
}

void start_line_sums(const Position& pos) {
    sum_pieces(pos, line_sums);
}

void evaluate_terms(const Position& pos, EvalTerms& t) {
    PieceSums sums;
    sum_pieces(pos, sums);
    fill_terms(pos, t, sums);
}

int evaluate(const Position& pos) {
    EvalTerms terms;
    evaluate_terms(pos, terms);
    const int score = terms.total();
    return pos.side_to_move == WHITE ? score : -score;
}

int evaluate_line(const Position& pos, const PieceSums& sums) {
    EvalTerms terms;
    fill_terms(pos, terms, sums);
    const int score = terms.total();
    return pos.side_to_move == WHITE ? score : -score;
}

} // namespace tarvik
