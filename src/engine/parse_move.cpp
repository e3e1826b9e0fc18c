// The opponent's move: the legal move whose text is exactly the line received.
#include "engine/parse_move.h"

#include "board/legal_moves.h"
#include "board/notation.h"
#include "engine/game.h"
#include "io/send.h"

namespace tarvik {

int parse_move(const char* line, Move& move) {
    if (!has_move_shape(line))
        return 1;
    move = NO_MOVE;
    if (position_refused || !find_legal_move(position, line, move)) {
        send("Illegal move: %s\n", line);
        return 1;
    }
    return 0;
}

} // namespace tarvik
