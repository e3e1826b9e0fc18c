// Legal moves found by generating, making and testing each one: the slow, exact way, for the
// few lookups outside the search.
#include "board/legal_moves.h"

#include <cstring>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/notation.h"

namespace tarvik {

namespace {

bool is_legal(Position& pos, Move& move) {
    make_move(pos, move);
    const bool legal = move_is_legal(pos, move) != 0;
    unmake_move(pos, move);
    return legal;
}

} // namespace

bool find_legal_move(Position& pos, const char* text, Move& move) {
    MoveList list;
    generate_moves(pos, list);
    for (int i = 0; i < list.count; ++i) {
        char candidate[MOVE_TEXT_LENGTH];
        format_move(list.moves[i], candidate);
        if (std::strcmp(candidate, text) == 0 && is_legal(pos, list.moves[i])) {
            move = list.moves[i];
            return true;
        }
    }
    return false;
}

void list_legal_moves(Position& pos, MoveList& legal) {
    MoveList list;
    generate_moves(pos, list);
    legal.count = 0;
    for (int i = 0; i < list.count; ++i)
        if (is_legal(pos, list.moves[i]))
            legal.moves[legal.count++] = list.moves[i];
}

int count_legal_moves(Position& pos) {
    MoveList list;
    generate_moves(pos, list);
    int legal = 0;
    for (int i = 0; i < list.count; ++i)
        legal += is_legal(pos, list.moves[i]) ? 1 : 0;
    return legal;
}

Move first_legal_move(Position& pos) {
    MoveList list;
    generate_moves(pos, list);
    for (int i = 0; i < list.count; ++i)
        if (is_legal(pos, list.moves[i]))
            return list.moves[i];
    return NO_MOVE;
}

} // namespace tarvik
