// Setting up an arbitrary position: from edit-mode placements or from a FEN record.
#pragma once

#include "board/position.h"

namespace tarvik {

// After the board cells were placed: drops an en-passant ghost whose pawn is no longer in front
// of it, rebuilds the piece list, gives every square a non-zero touch count (no castling rights)
// and sets the king squares from the board.
void finish_setup(Position& pos);
// True when the board can be played safely: exactly one king a side and at most 32 pieces.
bool setup_is_playable(const Position& pos);
// Sets up `pos` from a FEN record (placement, side, castling, en passant, halfmove clock). False,
// with the same board (its piece list rebuilt in square order), when the record cannot be read or
// the position is not playable (setup_is_playable, or the side not to move in check).
bool read_fen(Position& pos, const char* fen);
// read_fen on the game's position, with an empty game record when it succeeds.
bool set_position_from_fen(const char* fen);
// True when set_position_from_fen would accept the record. It tries a copy, so the game's
// position is untouched and a running search may ask.
bool fen_is_playable(const char* fen);

} // namespace tarvik
