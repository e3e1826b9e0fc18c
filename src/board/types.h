// The vocabulary of the whole engine: squares, piece codes, moves and move lists.
#pragma once

#include <cstdint>

namespace tarvik {

// A square is an index 0..143 into the 12 x 12 mailbox; a1 = 26, h8 = 117.
using Square = int;
// A piece code as held in a board cell.
using Piece = std::int8_t;

constexpr int BOARD_CELLS = 144;
// The playing squares by name.
// clang-format off
enum : Square {
    A1 = 26, B1, C1, D1, E1, F1, G1, H1,
    A2 = 38, B2, C2, D2, E2, F2, G2, H2,
    A3 = 50, B3, C3, D3, E3, F3, G3, H3,
    A4 = 62, B4, C4, D4, E4, F4, G4, H4,
    A5 = 74, B5, C5, D5, E5, F5, G5, H5,
    A6 = 86, B6, C6, D6, E6, F6, G6, H6,
    A7 = 98, B7, C7, D7, E7, F7, G7, H7,
    A8 = 110, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

enum : Piece {
    OFF_BOARD = 0,
    W_PAWN = 1,
    B_PAWN = 2,
    W_KNIGHT = 3,
    B_KNIGHT = 4,
    W_KING = 5,
    B_KING = 6,
    W_ROOK = 7,
    B_ROOK = 8,
    W_QUEEN = 9,
    B_QUEEN = 10,
    W_BISHOP = 11,
    B_BISHOP = 12,
    EMPTY = 13,
    W_GHOST = 15,
    B_GHOST = 16,
};

// The two sides, everywhere a side is meant: side_to_move, the engine's side, attack tests,
// per-side tables. WHITE is 1 as White's piece codes are odd; the other side is `side ^ 1`.
constexpr int WHITE = 1;
constexpr int BLACK = 0;

// Castle kinds, as held in Move::castle.
enum : int {
    NO_CASTLE = 0,
    CASTLE_WHITE_SHORT = 1,
    CASTLE_WHITE_LONG = 2,
    CASTLE_BLACK_SHORT = 3,
    CASTLE_BLACK_LONG = 4,
};
// Added to the kind in Move::castle when the move names the rook's square as its to-square, as
// Chess960 castlings do (the king's target may be its own square or the rook's).
constexpr int CASTLE_ON_ROOK = 8;
constexpr int CASTLE_KIND_MASK = 7;

// One castling of each kind (indexed by castle kind): the king's and the rook's squares before
// and after it, the stretch of the rank that must be empty but for that king and rook, and the
// letter of its right in a FEN record. These are normal chess's; in Chess960 the squares before
// (and so the stretch) differ, the squares after are the same.
struct Castling {
    Square king_from, king_to, rook_from, rook_to;
    Square clear_first, clear_last;
    Piece king, rook;
    char right;
};
constexpr Castling CASTLINGS[5] = {{0, 0, 0, 0, 0, 0, EMPTY, EMPTY, 0},
                                   {E1, G1, H1, F1, F1, G1, W_KING, W_ROOK, 'K'},
                                   {E1, C1, A1, D1, B1, D1, W_KING, W_ROOK, 'Q'},
                                   {E8, G8, H8, F8, F8, G8, B_KING, B_ROOK, 'k'},
                                   {E8, C8, A8, D8, B8, D8, B_KING, B_ROOK, 'q'}};

// A knight's jumps and a king's steps as square differences, in the order moves are generated.
constexpr int KNIGHT_STEPS[8] = {10, -10, 14, -14, 23, -23, 25, -25};
constexpr int KING_STEPS[8] = {1, -1, 11, -11, 12, -12, 13, -13};

constexpr bool is_piece(int code) {
    return code >= W_PAWN && code <= B_BISHOP;
}
// The piece of `side` of the kind of `white_piece` (Black's code is White's plus one).
constexpr Piece piece_of_side(Piece white_piece, int side) {
    return static_cast<Piece>(white_piece + (side == WHITE ? 0 : 1));
}
constexpr bool is_ghost(int code) {
    return code == W_GHOST || code == B_GHOST;
}
constexpr int file_of(Square sq) {
    return (sq - A1) % 12;
}
constexpr int rank_of(Square sq) {
    return (sq - A1) / 12;
}
constexpr Square make_square(int file, int rank) {
    return A1 + file + 12 * rank;
}

// One move. A from-square of 0 means "no move". `promotion` holds a piece code for generated
// moves and the promotion letter for moves parsed from the interface.
struct alignas(8) Move {
    std::uint8_t from;
    std::uint8_t to;
    Piece captured;             // cell content of `to` when the move was generated
    std::uint8_t en_passant;    // 1 for an en-passant capture
    std::uint8_t promotion;     // 0, a piece code, or a promotion letter
    std::uint8_t castle;        // 0 or a castle kind
    std::uint8_t captured_slot; // piece-list entry removed by make_move, 0 when none
};

constexpr Move NO_MOVE{};

// The squares a castling move changes, read from the move alone: the king leaves the move's
// from-square, the rook its corner or, when the move names it, the move's to-square.
struct CastleSquares {
    Square king_from, king_to, rook_from, rook_to;
    Piece king, rook;
};
constexpr CastleSquares castle_squares(const Move& move) {
    const Castling& c = CASTLINGS[move.castle & CASTLE_KIND_MASK];
    const Square rook_from = (move.castle & CASTLE_ON_ROOK) != 0 ? move.to : c.rook_from;
    return {move.from, c.king_to, rook_from, c.rook_to, c.king, c.rook};
}

// Room for the largest possible pseudo-legal list: with at most 16 pieces a side, 15 queens of
// 27 targets each and a king with 8 steps and 2 castlings make 415.
constexpr int MAX_MOVES = 512;

struct MoveList {
    Move moves[MAX_MOVES];
    int count = 0;
};

} // namespace tarvik
