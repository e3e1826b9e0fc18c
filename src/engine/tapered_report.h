// The `eval` command's text for the tapered evaluation.
#pragma once

namespace tarvik {

// Prints every term of the tapered evaluation of the current position by side and phase, the
// phase, the endgame scale and the blended total; with a network loaded, its score as well.
void print_tapered_evaluation();

} // namespace tarvik
