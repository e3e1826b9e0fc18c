// The board's text: coordinate moves ("e2e4", "e7e8q") and the letters of the pieces.
#pragma once

#include "board/types.h"

namespace tarvik {

constexpr int MOVE_TEXT_LENGTH = 6; // room for the longest move text and its terminator

// Writes the move's text, terminated, into `text`; reads only from, to and promotion (a piece
// code, written as its lower-case letter).
void format_move(const Move& move, char* text);
// The square named by a file letter 'a'..'h' and a rank digit '1'..'8'.
inline Square square_from_text(char file, char rank) {
    return make_square(file - 'a', rank - '1');
}
// True when the text starts as a move does: letter, digit, letter, digit.
bool has_move_shape(const char* text);
// The piece a FEN letter names, upper case White ("PNKRQB"), lower case Black; EMPTY for any
// other character.
Piece piece_from_letter(char letter);

} // namespace tarvik
