// Edit mode: the interface sets up a position square by square.
#pragma once

namespace tarvik {

// Reads placement lines ("c", "#", "Pe2", ...) until "."; then the derived state follows the new
// board. A position without one king a side or with too many pieces is refused with
// "tellusererror Illegal position"; the side not to move in check is left to
// refuse_unsettled_position, since "white" or "black" may still follow.
void edit_position();

} // namespace tarvik
