// Coordinate text of squares and moves: "e2e4", "e7e8q".
#pragma once

#include "board/types.h"

namespace tarvik {

constexpr int MOVE_TEXT_LENGTH = 6; // room for the longest move text and its terminator

// Writes the move's text, terminated, into `text`; reads only from, to and promotion. Any
// promotion other than a knight, rook or bishop code is written as "q".
void format_move(const Move& move, char* text);
// The square named by a file letter 'a'..'h' and a rank digit '1'..'8'.
inline Square square_from_text(char file, char rank) {
    return make_square(file - 'a', rank - '1');
}

} // namespace tarvik
