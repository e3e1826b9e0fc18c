// The static evaluation, summed from White's point of view: every Black term mirrors a White one
// with the opposite sign. Not incremental: each call walks the piece list twice.
#include "eval/evaluate.h"

#include <cstdlib>

#include "board/position.h"
#include "eval/tables.h"

namespace tarvik {

namespace {

constexpr int PAWN_VALUE = 100;
constexpr int KNIGHT_VALUE = 310;
constexpr int BISHOP_VALUE = 325;
constexpr int ROOK_VALUE = 500;
constexpr int QUEEN_VALUE = 900;

constexpr int ISOLATED_PAWN = 10;
constexpr int ISOLATED_ON_OPEN_FILE = 20;
constexpr int DOUBLED_PAWN = 3;          // per extra pawn on the file, for each pawn there
constexpr int PASSED_BASE = 15;          // plus 3 times the pawn's table value
constexpr int PASSED_TABLE_FACTOR = 3;
constexpr int PASSED_SUPPORTED = 30;     // a passed pawn that is not isolated
constexpr int ROOK_ON_SEVENTH = 10;
constexpr int ROOK_HALF_OPEN_FILE = 8;
constexpr int ROOK_OPEN_FILE = 3;        // on top of the half-open bonus
constexpr int EARLY_QUEEN = 7;
constexpr int CASTLED = 30;
constexpr int NO_COVER_PAWN = 7;         // per file next to or under the king without own pawn
constexpr int STORM_FOURTH_RANK = 8;
constexpr int STORM_THIRD_RANK = 11;
constexpr int KING_OFF_BACK_RANK = 8;
constexpr int OPEN_FILE_NEXT_TO_KING = 4;
constexpr int OPEN_FILE_UNDER_KING = 5;
constexpr int BLOCKED_CENTRE_PAWN = 8;
constexpr int KING_WING_MIN_FILES = 3;   // the wing terms apply to kings at least 3 files apart

// Shelter squares in front of a castled king: offset, cost when touched, extra cost when the
// own pawn is not one rank further either.
struct Shelter {
    int offset, moved, gone;
};
constexpr Shelter SHELTER[3] = {{11, 3, 6}, {12, 4, 8}, {13, 3, 6}};

// Pawns per file; index file + 1, with an always-empty guard file on both sides.
struct PawnFiles {
    int white[10] = {};
    int black[10] = {};
};

void count_pawns(PawnFiles& files) {
    for (int i = 1; i <= piece_count; ++i) {
        Square sq = piece_squares[i];
        if (board[sq] == W_PAWN)
            ++files.white[file_of(sq) + 1];
        else if (board[sq] == B_PAWN)
            ++files.black[file_of(sq) + 1];
    }
}

// Pawn terms of one pawn; `own` and `enemy` are the pawn counts, g the pawn's guarded file index.
int pawn_structure(const int* own, const int* enemy, int g, int table_value) {
    int score = 0;
    const bool isolated = own[g - 1] == 0 && own[g + 1] == 0;
    if (isolated) {
        score -= ISOLATED_PAWN;
        if (enemy[g] == 0)
            score -= ISOLATED_ON_OPEN_FILE;
    }
    if (own[g] > 1)
        score += DOUBLED_PAWN - DOUBLED_PAWN * own[g];
    if (enemy[g - 1] == 0 && enemy[g] == 0 && enemy[g + 1] == 0) {
        score += PASSED_TABLE_FACTOR * table_value + PASSED_BASE;
        if (!isolated)
            score += PASSED_SUPPORTED;
    }
    return score;
}

int rook_files(const int* own, const int* enemy, int g) {
    if (own[g] != 0)
        return 0;
    return enemy[g] == 0 ? ROOK_HALF_OPEN_FILE + ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE;
}

bool minor_piece_at_home(Square b, Square c, Square f, Square g) {
    return touch_count[b] == 0 || touch_count[c] == 0 || touch_count[f] == 0 ||
           touch_count[g] == 0;
}

// King safety of one side in the middle game: `forward` is +12 for White, -12 for Black.
int king_safety(Square king, bool castled, int forward, Piece own_pawn, const int* own) {
    int score = 0;
    if (castled) {
        score += CASTLED;
        for (const Shelter& s : SHELTER) {
            const Square shelter = forward > 0 ? king + s.offset : king - s.offset;
            if (touch_count[shelter] != 0) {
                score -= s.moved;
                if (board[shelter + forward] != own_pawn)
                    score -= s.gone;
            }
        }
    }
    const int g = file_of(king) + 1;
    for (int file = g - 1; file <= g + 1; ++file)
        if (own[file] == 0)
            score -= NO_COVER_PAWN;
    return score;
}

// Enemy pawns storming toward a king on its back rank, and enemy-free files around it; from
// the point of view of the king's side. `back_rank` is 0 for White, 7 for Black.
int king_wing(Square king, int back_rank, int forward, Piece enemy_pawn, const int* enemy) {
    int score = 0;
    if (rank_of(king) == back_rank) {
        for (int i = -1; i <= 1; ++i) {
            if (touch_count[king + 6 * forward + i] == 0)
                continue;
            if (board[king + 3 * forward + i] == enemy_pawn)
                score -= STORM_FOURTH_RANK;
            if (board[king + 2 * forward + i] == enemy_pawn)
                score -= STORM_THIRD_RANK;
        }
    } else {
        score -= KING_OFF_BACK_RANK;
    }
    const int g = file_of(king) + 1;
    if (enemy[g + 1] == 0)
        score -= OPEN_FILE_NEXT_TO_KING;
    if (enemy[g] == 0)
        score -= OPEN_FILE_UNDER_KING;
    if (enemy[g - 1] == 0)
        score -= OPEN_FILE_NEXT_TO_KING;
    return score;
}

} // namespace

void evaluate_terms(EvalTerms& t) {
    PawnFiles files;
    count_pawns(files);
    const int* white = files.white;
    const int* black = files.black;

    for (int i = 1; i <= piece_count; ++i) {
        const Square sq = piece_squares[i];
        const int g = file_of(sq) + 1;
        switch (board[sq]) {
        case W_PAWN: {
            const int v = white_pawn_table[sq];
            t.material += PAWN_VALUE + v;
            t.pawns += pawn_structure(white, black, g, v);
            break;
        }
        case B_PAWN: {
            const int v = black_pawn_table[sq];
            t.material -= PAWN_VALUE + v;
            t.pawns -= pawn_structure(black, white, g, v);
            break;
        }
        case W_KNIGHT:
            t.material += KNIGHT_VALUE + knight_table[sq];
            break;
        case B_KNIGHT:
            t.material -= KNIGHT_VALUE + knight_table[sq];
            break;
        case W_BISHOP:
            t.material += BISHOP_VALUE + bishop_table[sq];
            break;
        case B_BISHOP:
            t.material -= BISHOP_VALUE + bishop_table[sq];
            break;
        case W_ROOK:
            t.material += ROOK_VALUE;
            if (rank_of(sq) == 6)
                t.rooks += ROOK_ON_SEVENTH;
            t.rooks += rook_files(white, black, g);
            break;
        case B_ROOK:
            t.material -= ROOK_VALUE;
            if (rank_of(sq) == 1)
                t.rooks -= ROOK_ON_SEVENTH;
            t.rooks -= rook_files(black, white, g);
            break;
        case W_QUEEN:
            t.material += QUEEN_VALUE;
            if (sq != 29 && minor_piece_at_home(27, 28, 31, 32))
                t.queens -= EARLY_QUEEN;
            break;
        case B_QUEEN:
            t.material -= QUEEN_VALUE;
            if (sq != 113 && minor_piece_at_home(111, 112, 115, 116))
                t.queens += EARLY_QUEEN;
            break;
        case W_KING:
            t.material += white_king_table[sq];
            if (middlegame)
                t.king_safety += king_safety(sq, white_castled, 12, W_PAWN, white);
            break;
        case B_KING:
            t.material -= black_king_table[sq];
            if (middlegame)
                t.king_safety -= king_safety(sq, black_castled, -12, B_PAWN, black);
            break;
        default:
            break;
        }
    }

    if (middlegame && std::abs(file_of(white_king_square) - file_of(black_king_square)) >=
                          KING_WING_MIN_FILES) {
        t.king_wing += king_wing(white_king_square, 0, 12, B_PAWN, black);
        t.king_wing -= king_wing(black_king_square, 7, -12, W_PAWN, white);
    }

    // d2, e2 and d7, e7 at home while a piece has stood in front of them.
    if (touch_count[41] == 0 && touch_count[53] != 0)
        t.blocked_centre -= BLOCKED_CENTRE_PAWN;
    if (touch_count[42] == 0 && touch_count[54] != 0)
        t.blocked_centre -= BLOCKED_CENTRE_PAWN;
    if (touch_count[101] == 0 && touch_count[89] != 0)
        t.blocked_centre += BLOCKED_CENTRE_PAWN;
    if (touch_count[102] == 0 && touch_count[90] != 0)
        t.blocked_centre += BLOCKED_CENTRE_PAWN;
}

int evaluate() {
    EvalTerms terms;
    evaluate_terms(terms);
    const int score = terms.total();
    return side_to_move == WHITE ? score : -score;
}

} // namespace tarvik
