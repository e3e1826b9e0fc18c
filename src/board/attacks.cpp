// Legality of castling: the king may not start on, cross or land on an attacked square.
#include "board/attacks.h"

namespace tarvik {

int castling_is_legal(const Move& move) {
    const Castling& c = CASTLINGS[move.castle];
    const Square crossed = (c.king_from + c.king_to) / 2;
    if (c.king == W_KING)
        return !(attacked_by<true>(c.king_from) || attacked_by<true>(crossed) ||
                 attacked_by<true>(c.king_to));
    return !(attacked_by<false>(c.king_from) || attacked_by<false>(crossed) ||
             attacked_by<false>(c.king_to));
}

} // namespace tarvik
