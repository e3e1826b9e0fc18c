// Keys computed from the whole position; the search changes them move by move and the tests
// hold the two ways together.
#include "board/zobrist.h"

#include <initializer_list>

namespace tarvik {

namespace {

// The en-passant file counts when a pawn of the side to move stands beside the pawn that just
// made its double step.
bool en_passant_counts(const Position& pos) {
    const int ghost = pos.board[pos.ghost_square];
    if (!is_ghost(ghost))
        return false;
    if (ghost == W_GHOST) // Black takes from the rank above the ghost
        return pos.board[pos.ghost_square + 11] == B_PAWN ||
               pos.board[pos.ghost_square + 13] == B_PAWN;
    return pos.board[pos.ghost_square - 11] == W_PAWN || pos.board[pos.ghost_square - 13] == W_PAWN;
}

Key pieces_key(const Piece* cells) {
    Key key = 0;
    for (Square sq = A1; sq <= H8; ++sq)
        key ^= PIECE_KEYS.of[static_cast<unsigned char>(cells[sq])][sq];
    return key;
}

} // namespace

Key castling_en_passant_key(const Position& pos) {
    Key key = 0;
    // Both castlings of a side start from its king's square: once the king has moved, neither
    // keeps its right.
    for (int first : {CASTLE_WHITE_SHORT, CASTLE_BLACK_SHORT}) {
        if (pos.touch_count[pos.castlings[first].king_from] != 0)
            continue;
        for (int kind = first; kind <= first + 1; ++kind)
            if (has_castling_right(pos, kind))
                key ^= ZOBRIST_NUMBERS[CASTLING_NUMBERS + kind - CASTLE_WHITE_SHORT];
    }
    if (en_passant_counts(pos))
        key ^= ZOBRIST_NUMBERS[EN_PASSANT_NUMBERS + file_of(pos.ghost_square)];
    return key;
}

bool has_castling_right(const Position& pos) {
    for (int kind = CASTLE_WHITE_SHORT; kind <= CASTLE_BLACK_LONG; ++kind)
        if (has_castling_right(pos, kind))
            return true;
    return false;
}

Key placement_key(const Snapshot& cells, int side) {
    return pieces_key(cells) ^ (side == WHITE ? WHITE_TO_MOVE_KEY : 0);
}

Key position_key(const Position& pos) {
    return placement_key(pos.board, pos.side_to_move) ^ castling_en_passant_key(pos);
}

} // namespace tarvik
