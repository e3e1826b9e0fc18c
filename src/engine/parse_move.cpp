// The opponent's move: the legal move whose text is exactly the line received.
#include "engine/parse_move.h"

#include <cstring>

#include "board/legal_moves.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/game.h"
#include "engine/uci.h"
#include "io/send.h"

namespace tarvik {

namespace {

constexpr const char* SHORT_CASTLING = "O-O";
constexpr const char* LONG_CASTLING = "O-O-O";

// The legal castling of side_to_move toward the h-file (short) or the a-file.
bool find_castling(bool short_castling, Move& move) {
    MoveList legal;
    list_legal_moves(position, legal);
    for (int i = 0; i < legal.count; ++i) {
        const int kind = legal.moves[i].castle & CASTLE_KIND_MASK;
        if (kind != NO_CASTLE &&
            (kind == CASTLE_WHITE_SHORT || kind == CASTLE_BLACK_SHORT) == short_castling) {
            move = legal.moves[i];
            return true;
        }
    }
    return false;
}

} // namespace

bool is_xboard_castling(const char* text) {
    return !uci_mode && chess960 &&
           (std::strcmp(text, SHORT_CASTLING) == 0 || std::strcmp(text, LONG_CASTLING) == 0);
}

void format_interface_move(const Move& move, char* text) {
    if (!uci_mode && chess960 && move.castle != NO_CASTLE) {
        const int kind = move.castle & CASTLE_KIND_MASK;
        std::strcpy(text, kind == CASTLE_WHITE_SHORT || kind == CASTLE_BLACK_SHORT ? SHORT_CASTLING
                                                                                   : LONG_CASTLING);
        return;
    }
    format_move(move, text);
}

bool find_interface_move(const char* text, Move& move) {
    if (is_xboard_castling(text))
        return find_castling(std::strcmp(text, SHORT_CASTLING) == 0, move);
    return find_legal_move(position, text, move);
}

int parse_move(const char* line, Move& move) {
    if (!has_move_shape(line) && !is_xboard_castling(line))
        return 1;
    move = NO_MOVE;
    if (position_refused || !find_interface_move(line, move)) {
        send("Illegal move: %s\n", line);
        return 1;
    }
    return 0;
}

} // namespace tarvik
