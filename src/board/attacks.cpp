// Legality of castling: the king may not start on, cross or land on an attacked square.
#include "board/attacks.h"

namespace tarvik {

int castling_is_legal(const Move& move) {
    switch (move.castle) {
    case CASTLE_WHITE_SHORT:
        return !(attacked_by<true>(30) || attacked_by<true>(31) || attacked_by<true>(32));
    case CASTLE_WHITE_LONG:
        return !(attacked_by<true>(30) || attacked_by<true>(29) || attacked_by<true>(28));
    case CASTLE_BLACK_SHORT:
        return !(attacked_by<false>(114) || attacked_by<false>(115) || attacked_by<false>(116));
    default:
        return !(attacked_by<false>(114) || attacked_by<false>(113) || attacked_by<false>(112));
    }
}

} // namespace tarvik
