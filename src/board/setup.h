// Setting up an arbitrary position: from edit-mode placements or from a FEN record.
#pragma once

namespace tarvik {

// After the board cells were placed: drops an en-passant ghost whose pawn is no longer in front
// of it, rebuilds the piece list, gives every square a non-zero touch count (no castling rights)
// and sets the king squares from the board.
void finish_setup();
// True when the board can be played safely: exactly one king a side and at most 32 pieces.
bool setup_is_playable();
// Sets up the position of a FEN record (placement, side, castling, en passant, halfmove clock)
// with an empty game record. False, with the position unchanged, when the record cannot be
// read or the position is not playable (setup_is_playable, or the side not to move in check).
bool set_position_from_fen(const char* fen);
// True when set_position_from_fen would accept the record. Every part of the position (the
// piece list included) is exactly as it was afterwards, so a running search may ask.
bool fen_is_playable(const char* fen);

} // namespace tarvik
