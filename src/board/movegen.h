// Pseudo-legal move generation in the engine's fixed order.
#pragma once

#include "board/position.h"
#include "board/square_sets.h"

namespace tarvik {

// Appends every pseudo-legal move of side_to_move to `list` (the caller zeroes the count first):
// piece-list order, then each piece's fixed target order. Writes only the list.
void generate_moves(Position& pos, MoveList& list);
// generate_moves in the captures-only mode, whatever captures_only holds, for a caller that
// keeps the squares of the pieces: `occupied` holds every piece, `enemies` those of the side not
// to move. The same list.
void generate_captures(Position& pos, MoveList& list, SquareSet occupied, SquareSet enemies);
// Looks at one target square: appends zero, one or four moves and returns 1 when a sliding piece
// may continue beyond it (empty or ghost), 0 otherwise.
int add_move(Position& pos, MoveList& list, Square from, Square to);
// True when the castling `c` of the side to move may be tried: its rook untouched at home and
// every square the king and rook cross or land on empty but for those two. The king's own touch
// count and the attacks are the caller's to test.
inline bool castling_is_open(const Position& pos, const Castling& c) {
    if (pos.touch_count[c.rook_from] != 0 || pos.board[c.rook_from] != c.rook)
        return false;
    for (Square sq = c.clear_first; sq <= c.clear_last; ++sq)
        if (pos.board[sq] != EMPTY && sq != c.king_from && sq != c.rook_from)
            return false;
    return true;
}

} // namespace tarvik
