// Setting up an arbitrary position: from edit-mode placements or from a FEN record.
#pragma once

#include "board/position.h"

namespace tarvik {

// After the board cells were placed: drops an en-passant ghost whose pawn is no longer in front
// of it, rebuilds the piece list, gives every square a non-zero touch count (no castling rights)
// and sets the king squares from the board and normal chess's castlings.
void finish_setup(Position& pos);
// Room for the castling field write_castling writes, terminator included.
constexpr int CASTLING_TEXT_SIZE = 5;
// The castling field of a FEN record for `pos`: K, Q, k, q for a right whose rook is the
// outermost on its side of the king (all of normal chess), the rook's file (A-H, a-h) for an
// inner one, "-" for none.
void write_castling(const Position& pos, char* text);
// True when the board can be played safely: exactly one king a side and at most 32 pieces.
bool setup_is_playable(const Position& pos);
// Sets up `pos` from a FEN record (placement, side, castling, en passant, halfmove clock). False,
// with the same board (its piece list rebuilt in square order), when the record cannot be read or
// the position is not playable (setup_is_playable, or the side not to move in check). Castling
// letters: K Q k q, or the rooks' files H A h a, in normal chess, where a right without its king
// and rook at home is dropped. In Chess960 (X-FEN and Shredder-FEN) K and Q name the outermost
// rook on that side of the king, a file letter the rook on that file; a letter naming no rook on
// the king's back rank, or a second right of one kind, makes the record unreadable.
bool read_fen(Position& pos, const char* fen);
// read_fen on the game's position, with an empty game record when it succeeds.
bool set_position_from_fen(const char* fen);
// True when set_position_from_fen would accept the record. It tries a copy, so the game's
// position is untouched and a running search may ask.
bool fen_is_playable(const char* fen);

} // namespace tarvik
