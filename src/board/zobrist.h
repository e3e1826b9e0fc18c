// 64-bit position keys in the standard layout that opening-book files use: a number for each
// piece on each square, for each castling right, for the en-passant file (only when a pawn of
// the side to move can take) and for White to move. The search keeps them along its line.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/zobrist_numbers.h"

namespace tarvik {

using Key = std::uint64_t;

constexpr int CASTLING_NUMBERS = 768;   // White short, White long, Black short, Black long
constexpr int EN_PASSANT_NUMBERS = 772; // by file a..h
constexpr int WHITE_TO_MOVE_NUMBER = 780;
constexpr Key WHITE_TO_MOVE_KEY = ZOBRIST_NUMBERS[WHITE_TO_MOVE_NUMBER];

// The number of each piece code on each square; 0 for empty cells, ghosts and the border.
struct PieceKeys {
    Key of[17][BOARD_CELLS];
};
constexpr PieceKeys make_piece_keys() {
    // The layout counts kinds as black pawn, white pawn, black knight, ... white king.
    constexpr int KIND_OF_CODE[13] = {-1, 1, 0, 3, 2, 11, 10, 7, 6, 9, 8, 5, 4};
    PieceKeys keys{};
    for (int code = W_PAWN; code <= B_BISHOP; ++code)
        for (Square sq = A1; sq <= H8; ++sq)
            if (file_of(sq) < 8)
                keys.of[code][sq] =
                    ZOBRIST_NUMBERS[64 * KIND_OF_CODE[code] + 8 * rank_of(sq) + file_of(sq)];
    return keys;
}
inline constexpr PieceKeys PIECE_KEYS = make_piece_keys();

// --- Operations ---
// The key of `pos`, computed from the whole board.
Key position_key(const Position& pos);
// The part of the key that the castling rights and the en-passant state give.
Key castling_en_passant_key(const Position& pos);
// Whether either side keeps a castling right (king and rook at home, neither ever moved).
bool has_castling_right(const Position& pos);
// The key of a board's pieces with `side` (WHITE, BLACK) to move, without castling and
// en passant: what repetitions compare, as a game snapshot holds no more.
Key placement_key(const Snapshot& cells, int side);
// What the pieces of a generated move, whose mover is `piece`, change in the key.
inline Key move_pieces_key(const Move& move, int piece);
// The key after `move` (mover `piece`) from a position whose key was `key` and whose castling
// and en-passant part was `extras_before`; `extras_after` is that part after the move.
inline Key key_after_move(Key key, Key extras_before, Key extras_after, const Move& move,
                          int piece) {
    return key ^ move_pieces_key(move, piece) ^ extras_before ^ extras_after ^ WHITE_TO_MOVE_KEY;
}

// --- Inline: the search calls it for every move it makes. ---

inline Key move_pieces_key(const Move& move, int piece) {
    if (move.castle != NO_CASTLE) {
        const CastleSquares c = castle_squares(move);
        return PIECE_KEYS.of[c.king][c.king_from] ^ PIECE_KEYS.of[c.king][c.king_to] ^
               PIECE_KEYS.of[c.rook][c.rook_from] ^ PIECE_KEYS.of[c.rook][c.rook_to];
    }
    const int placed = move.promotion != 0 ? move.promotion : piece;
    Key change = PIECE_KEYS.of[placed][move.to] ^ PIECE_KEYS.of[piece][move.from] ^
                 PIECE_KEYS.of[static_cast<unsigned char>(move.captured)][move.to];
    if (move.en_passant) {
        const bool white = piece == W_PAWN;
        change ^= PIECE_KEYS.of[white ? B_PAWN : W_PAWN][white ? move.to - 12 : move.to + 12];
    }
    return change;
}

} // namespace tarvik
