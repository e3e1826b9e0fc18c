// Edit mode: the interface sets up a position square by square.
#pragma once

#include "board/types.h"

namespace tarvik {

// Reads placement lines ("c", "#", "Pe2", ...) until "."; then the derived state follows the new
// board. A position that cannot be played is refused with "tellusererror Illegal position".
void edit_position();
// The piece code of a letter (either case) for colour 0 White or 1 Black; EMPTY for others.
Piece piece_from_letter(char letter, int colour);

} // namespace tarvik
