// Edit mode, a nested read loop: every line belongs to it until ".".
#include "engine/edit.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/game.h"
#include "io/line_reader.h"
#include "io/send.h"

namespace tarvik {

Piece piece_from_letter(char letter, int colour) {
    switch (letter) {
    case 'P':
    case 'p':
        return static_cast<Piece>(W_PAWN + colour);
    case 'N':
    case 'n':
        return static_cast<Piece>(W_KNIGHT + colour);
    case 'K':
    case 'k':
        return static_cast<Piece>(W_KING + colour);
    case 'R':
    case 'r':
        return static_cast<Piece>(W_ROOK + colour);
    case 'Q':
    case 'q':
        return static_cast<Piece>(W_QUEEN + colour);
    case 'B':
    case 'b':
        return static_cast<Piece>(W_BISHOP + colour);
    default:
        return EMPTY;
    }
}

namespace {

// The side that has just moved may not be left in check: its king could be taken.
bool king_left_in_check() {
    return side_to_move == WHITE ? square_attacked(black_king_square, 1)
                                 : square_attacked(white_king_square, 2);
}

} // namespace

void edit_position() {
    int colour = 0;
    char line[LINE_SIZE];
    for (;;) {
        if (command_reader.read_line(BLOCKING, line) < 0)
            std::exit(0);
        if (std::strcmp(line, "c") == 0) {
            colour ^= 1;
        } else if (std::strcmp(line, "#") == 0) {
            clear_board();
        } else if (std::strcmp(line, ".") == 0) {
            break;
        } else if (line[0] != 0 && line[1] >= 'a' && line[1] <= 'h' && line[2] >= '1' &&
                   line[2] <= '8') {
            board[square_from_text(line[1], line[2])] = piece_from_letter(line[0], colour);
        }
    }
    finish_setup();
    // A set-up game did not start from the initial position: no book, no fixed first moves.
    game_move_count = NO_BOOK_MOVE_COUNT;
    position_refused = !setup_is_playable() || king_left_in_check();
    if (position_refused)
        send("tellusererror Illegal position\n");
}

} // namespace tarvik
