// Pseudo-legal move generation. The order of the list is part of the engine's behaviour: the
// search sorts it with an unstable sort, so equal-scored moves keep whatever order this gives.
#include "board/movegen.h"

#include <cassert>

#include "board/position.h"

namespace tarvik {

std::uint8_t captures_only;
int pending_castle;

namespace {

constexpr int KNIGHT_STEPS[8] = {10, -10, 14, -14, 23, -23, 25, -25};
constexpr int KING_STEPS[8] = {1, -1, 11, -11, 12, -12, 13, -13};
constexpr int BISHOP_RAYS[4] = {13, -13, 11, -11};
constexpr int ROOK_RAYS[4] = {12, -12, 1, -1};
constexpr int QUEEN_RAYS[8] = {12, -12, -1, 1, 13, -13, 11, -11};

constexpr Piece WHITE_PROMOTIONS[4] = {W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP};
constexpr Piece BLACK_PROMOTIONS[4] = {B_QUEEN, B_ROOK, B_KNIGHT, B_BISHOP};

inline void append(MoveList& list, Square from, Square to, Piece captured, int en_passant,
                   int promotion, int castle) {
    assert(list.count < MAX_MOVES);
    Move& m = list.moves[list.count++];
    m.from = static_cast<std::uint8_t>(from);
    m.to = static_cast<std::uint8_t>(to);
    m.captured = captured;
    m.en_passant = static_cast<std::uint8_t>(en_passant);
    m.promotion = static_cast<std::uint8_t>(promotion);
    m.castle = static_cast<std::uint8_t>(castle);
    m.captured_slot = 0;
}

inline void append_promotions(MoveList& list, Square from, Square to, Piece captured,
                              const Piece (&pieces)[4]) {
    for (Piece piece : pieces)
        append(list, from, to, captured, 0, piece, NO_CASTLE);
}

// Returns true when the pawn `mover` on `from` promotes by moving, appending the four moves.
inline bool promotes(MoveList& list, Piece mover, Square from, Square to, Piece captured) {
    if (mover == W_PAWN && rank_of(from) == 6) {
        append_promotions(list, from, to, captured, WHITE_PROMOTIONS);
        return true;
    }
    if (mover == B_PAWN && rank_of(from) == 1) {
        append_promotions(list, from, to, captured, BLACK_PROMOTIONS);
        return true;
    }
    return false;
}

inline void add_ray(MoveList& list, Square from, int step) {
    for (Square to = from + step; add_move(list, from, to); to += step) {
    }
}

void add_castling(MoveList& list, Piece king, Square king_square) {
    if (king == W_KING && king_square == 30 && touch_count[30] == 0) {
        if (touch_count[33] == 0 && board[33] == W_ROOK && board[31] == EMPTY &&
            board[32] == EMPTY) {
            pending_castle = CASTLE_WHITE_SHORT;
            add_move(list, 30, 32);
        }
        if (touch_count[26] == 0 && board[26] == W_ROOK && board[27] == EMPTY &&
            board[28] == EMPTY && board[29] == EMPTY) {
            pending_castle = CASTLE_WHITE_LONG;
            add_move(list, 30, 28);
        }
    } else if (king == B_KING && king_square == 114 && touch_count[114] == 0) {
        if (touch_count[117] == 0 && board[117] == B_ROOK && board[115] == EMPTY &&
            board[116] == EMPTY) {
            pending_castle = CASTLE_BLACK_SHORT;
            add_move(list, 114, 116);
        }
        if (touch_count[110] == 0 && board[110] == B_ROOK && board[111] == EMPTY &&
            board[112] == EMPTY && board[113] == EMPTY) {
            pending_castle = CASTLE_BLACK_LONG;
            add_move(list, 114, 112);
        }
    }
}

void add_white_pawn(MoveList& list, Square sq) {
    if (rank_of(sq) == 1 && board[sq + 12] == EMPTY && board[sq + 24] == EMPTY)
        add_move(list, sq, sq + 24);
    Piece right = board[sq + 13];
    if (right != 0 && (right & 1) == 0)
        add_move(list, sq, sq + 13);
    Piece left = board[sq + 11];
    if (left != 0 && (left & 1) == 0)
        add_move(list, sq, sq + 11);
    if (board[sq + 12] == EMPTY)
        add_move(list, sq, sq + 12);
}

void add_black_pawn(MoveList& list, Square sq) {
    if (rank_of(sq) == 6 && board[sq - 12] == EMPTY && board[sq - 24] == EMPTY)
        add_move(list, sq, sq - 24);
    Piece left = board[sq - 13];
    if ((left & 1) != 0 && left != EMPTY)
        add_move(list, sq, sq - 13);
    Piece right = board[sq - 11];
    if ((right & 1) != 0 && right != EMPTY)
        add_move(list, sq, sq - 11);
    if (board[sq - 12] == EMPTY)
        add_move(list, sq, sq - 12);
}

} // namespace

int add_move(MoveList& list, Square from, Square to) {
    Piece target = board[to];
    if (target == OFF_BOARD)
        return 0;
    if (pending_castle != 0) {
        int kind = pending_castle;
        pending_castle = 0;
        if (captures_only)
            return 0;
        append(list, from, to, target, 0, 0, kind);
        return 1;
    }
    Piece mover = board[from];
    if ((mover == W_PAWN && target == B_GHOST) || (mover == B_PAWN && target == W_GHOST)) {
        append(list, from, to, target, 1, 0, NO_CASTLE);
        return 1;
    }
    if (target == EMPTY || is_ghost(target)) {
        if (!promotes(list, mover, from, to, target) && !captures_only)
            append(list, from, to, target, 0, 0, NO_CASTLE);
        return 1;
    }
    if (((target ^ mover) & 1) == 0)
        return 0;
    if (!promotes(list, mover, from, to, target))
        append(list, from, to, target, 0, 0, NO_CASTLE);
    return 0;
}

void generate_moves(MoveList& list) {
    pending_castle = 0;
    for (int i = 1; i <= piece_count; ++i) {
        Square sq = piece_squares[i];
        Piece piece = board[sq];
        if (!is_piece(piece) || (piece & 1) != side_to_move)
            continue;
        switch (piece) {
        case W_PAWN:
            add_white_pawn(list, sq);
            break;
        case B_PAWN:
            add_black_pawn(list, sq);
            break;
        case W_KNIGHT:
        case B_KNIGHT:
            for (int step : KNIGHT_STEPS)
                add_move(list, sq, sq + step);
            break;
        case W_BISHOP:
        case B_BISHOP:
            for (int step : BISHOP_RAYS)
                add_ray(list, sq, step);
            break;
        case W_ROOK:
        case B_ROOK:
            for (int step : ROOK_RAYS)
                add_ray(list, sq, step);
            break;
        case W_QUEEN:
        case B_QUEEN:
            for (int step : QUEEN_RAYS)
                add_ray(list, sq, step);
            break;
        default: // kings
            for (int step : KING_STEPS)
                add_move(list, sq, sq + step);
            add_castling(list, piece, sq);
            break;
        }
    }
}

} // namespace tarvik
