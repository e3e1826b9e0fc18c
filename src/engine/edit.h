// Edit mode: the interface sets up a position square by square.
#pragma once

namespace tarvik {

// Reads placement lines ("c", "#", "Pe2", ...) until "."; then the derived state follows the new
// board. A position that cannot be played is refused with "tellusererror Illegal position".
void edit_position();

} // namespace tarvik
