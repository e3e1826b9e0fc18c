// The opponent's move: the legal move whose text is exactly the line received.
#include "engine/parse_move.h"

#include <cctype>
#include <cstring>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/game.h"
#include "io/send.h"

namespace tarvik {

namespace {

bool has_move_shape(const char* line) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return letter(line[0]) && digit(line[1]) && letter(line[2]) && digit(line[3]);
}

} // namespace

int parse_move(const char* line, Move& move) {
    if (!has_move_shape(line))
        return 1;
    bool found = false;
    move = NO_MOVE;
    if (!position_refused) {
        MoveList list;
        generate_moves(list);
        for (int i = 0; i < list.count; ++i) {
            char text[MOVE_TEXT_LENGTH];
            format_move(list.moves[i], text);
            if (std::strcmp(text, line) != 0)
                continue;
            make_move(list.moves[i]);
            if (move_is_legal(list.moves[i])) {
                found = true;
                move.from = list.moves[i].from;
                move.to = list.moves[i].to;
                move.en_passant = list.moves[i].en_passant;
            }
            unmake_move(list.moves[i]);
        }
    }
    if (!found) {
        send("Illegal move: %s\n", line);
        return 1;
    }
    move.promotion = static_cast<std::uint8_t>(line[4]);
    if (side_to_move == WHITE)
        move.promotion = static_cast<std::uint8_t>(std::toupper(move.promotion));
    return 0;
}

} // namespace tarvik
