// Repetition detection against the game's snapshots; ghosts are never part of a comparison.
#include "search/repetition.h"

#include <cstring>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"

namespace tarvik {

Snapshot candidate_snapshot;

namespace {

constexpr int REPETITIONS = 2; // earlier occurrences that make a threefold repetition

void remove_ghosts(Snapshot& cells) {
    for (Square sq = A1; sq <= H8; ++sq)
        if (is_ghost(cells[sq]))
            cells[sq] = EMPTY;
}

bool occurred_twice(const Snapshot& cells) {
    int seen = 0;
    for (int k = 0; k < position_count; ++k)
        if (std::memcmp(position_history[k], cells, sizeof(Snapshot)) == 0)
            ++seen;
    return seen >= REPETITIONS;
}

} // namespace

void take_candidate_snapshot() {
    std::memcpy(candidate_snapshot, board, sizeof board);
}

bool is_repetition() {
    Snapshot cells;
    std::memcpy(cells, candidate_snapshot, sizeof cells);
    remove_ghosts(cells);
    if (occurred_twice(cells))
        return true;
    MoveList list;
    generate_moves(list);
    bool result = false;
    for (int i = 0; i < list.count && !result; ++i) {
        make_move(list.moves[i]);
        if (move_is_legal(list.moves[i])) {
            std::memcpy(cells, board, sizeof cells);
            remove_ghosts(cells);
            result = occurred_twice(cells);
        }
        unmake_move(list.moves[i]);
    }
    return result;
}

} // namespace tarvik
