// Coordinate move text, as the interface, the game record and the book use it.
#include "board/notation.h"

namespace tarvik {

namespace {

char promotion_letter(int promotion) {
    switch (promotion) {
    case 0:
        return 0;
    case W_KNIGHT:
    case B_KNIGHT:
        return 'n';
    case W_ROOK:
    case B_ROOK:
        return 'r';
    case W_BISHOP:
    case B_BISHOP:
        return 'b';
    default:
        return 'q';
    }
}

} // namespace

void format_move(const Move& move, char* text) {
    text[0] = static_cast<char>('a' + file_of(move.from));
    text[1] = static_cast<char>('1' + rank_of(move.from));
    text[2] = static_cast<char>('a' + file_of(move.to));
    text[3] = static_cast<char>('1' + rank_of(move.to));
    text[4] = promotion_letter(move.promotion);
    text[5] = 0;
}

} // namespace tarvik
