// Coordinate move text and piece letters, as the interface, the game record and the book use
// them.
#include "board/notation.h"

#include <cstring>

namespace tarvik {

namespace {

// The letter of every piece code from W_PAWN on, in code order.
constexpr char PIECE_LETTERS[] = "PpNnKkRrQqBb";

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void format_move(const Move& move, char* text) {
    text[0] = static_cast<char>('a' + file_of(move.from));
    text[1] = static_cast<char>('1' + rank_of(move.from));
    text[2] = static_cast<char>('a' + file_of(move.to));
    text[3] = static_cast<char>('1' + rank_of(move.to));
    // The lower-case letter of either colour's piece: White's code is odd, Black's the next one.
    text[4] = move.promotion == 0 ? 0 : PIECE_LETTERS[(move.promotion - 1) | 1];
    text[5] = 0;
}

bool has_move_shape(const char* text) {
    return is_letter(text[0]) && is_digit(text[1]) && is_letter(text[2]) && is_digit(text[3]);
}

Piece piece_from_letter(char letter) {
    const char* at = std::strchr(PIECE_LETTERS, letter);
    return at == nullptr || letter == 0 ? Piece{EMPTY} : static_cast<Piece>(at - PIECE_LETTERS + 1);
}

} // namespace tarvik
