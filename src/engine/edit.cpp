// Edit mode, a nested read loop: every line belongs to it until ".".
#include "engine/edit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/game.h"
#include "io/line_reader.h"
#include "io/send.h"

namespace tarvik {

namespace {

// The piece a placement letter (either case) names for the side being placed; EMPTY for others.
Piece placed_piece(char letter, int side) {
    const Piece white =
        piece_from_letter(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    return white == EMPTY ? white : piece_of_side(white, side);
}

} // namespace

void edit_position() {
    int side = WHITE;
    char line[LINE_SIZE];
    for (;;) {
        const int got = command_reader.read_line(BLOCKING, line);
        if (got < 0)
            std::exit(0);
        // The start-up file ended inside edit mode: its end closes the edit as "." would, so
        // that the interface's first lines are read as commands.
        if (got == 0 || std::strcmp(line, ".") == 0)
            break;
        if (std::strcmp(line, "c") == 0) {
            side ^= 1;
        } else if (std::strcmp(line, "#") == 0) {
            clear_board(position);
        } else if (line[0] != 0 && line[1] >= 'a' && line[1] <= 'h' && line[2] >= '1' &&
                   line[2] <= '8') {
            position.board[square_from_text(line[1], line[2])] = placed_piece(line[0], side);
        }
    }
    finish_setup(position);
    // A set-up game did not start from the initial position: no book, no fixed first moves.
    game_move_count = NO_BOOK_MOVE_COUNT;
    // Whether the side not to move is in check waits for "white" or "black", which may follow;
    // a search or a move refuses the position if it still is.
    position_refused = !setup_is_playable(position);
    if (position_refused)
        send("tellusererror Illegal position\n");
}

} // namespace tarvik
