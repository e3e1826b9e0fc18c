// Repetition detection against the game's snapshots; ghosts are never part of a comparison.
#include "search/repetition.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"

namespace tarvik {

Snapshot candidate_snapshot;

namespace {

constexpr int REPETITIONS = 2;        // earlier occurrences that make a threefold repetition
constexpr int FIFTY_MOVE_PLIES = 100; // plies without a capture or pawn move that draw the game

void remove_ghosts(Snapshot& cells) {
    for (Square sq = A1; sq <= H8; ++sq)
        if (is_ghost(cells[sq]))
            cells[sq] = EMPTY;
}

int earlier_occurrences(const Snapshot& cells) {
    int seen = 0;
    for (int k = 0; k < position_count; ++k)
        if (std::memcmp(position_history[k], cells, sizeof(Snapshot)) == 0)
            ++seen;
    return seen;
}

bool occurred_twice(const Snapshot& cells) {
    return earlier_occurrences(cells) >= REPETITIONS;
}

} // namespace

void take_candidate_snapshot() {
    std::memcpy(candidate_snapshot, position.board, sizeof position.board);
}

bool is_repetition() {
    Snapshot cells;
    std::memcpy(cells, candidate_snapshot, sizeof cells);
    remove_ghosts(cells);
    if (occurred_twice(cells))
        return true;
    MoveList list;
    generate_moves(position, list);
    bool result = false;
    for (int i = 0; i < list.count && !result; ++i) {
        make_move(position, list.moves[i]);
        if (move_is_legal(position, list.moves[i])) {
            std::memcpy(cells, position.board, sizeof cells);
            remove_ghosts(cells);
            result = occurred_twice(cells);
        }
        unmake_move(position, list.moves[i]);
    }
    return result;
}

namespace {

// The line up to its first position reached for the third time, or with `fifty_moves` up to its
// first position a hundred plies after the last capture or pawn move.
int line_up_to(const Move* line, int length, const Snapshot& game_start, bool fifty_moves) {
    // The line's own positions count too; the per-ply tables bound how far it can be played.
    Snapshot reached[MAX_PLY];
    Move played[MAX_PLY];
    Snapshot start;
    std::memcpy(start, game_start, sizeof start);
    remove_ghosts(start);
    const int first_ply = position.ply;
    const int playable = std::min(length, MAX_PLY - 1 - first_ply);
    int kept = length, made = 0;
    while (made < playable && kept == length) {
        played[made] = line[made];
        make_move(position, played[made]);
        ++position.ply;
        std::memcpy(reached[made], position.board, sizeof(Snapshot));
        remove_ghosts(reached[made]);
        int seen = earlier_occurrences(reached[made]);
        if (std::memcmp(start, reached[made], sizeof(Snapshot)) == 0)
            ++seen;
        for (int k = 0; k < made; ++k)
            if (std::memcmp(reached[k], reached[made], sizeof(Snapshot)) == 0)
                ++seen;
        ++made;
        if (seen >= REPETITIONS || (fifty_moves && position.halfmove_clock >= FIFTY_MOVE_PLIES))
            kept = made;
    }
    while (made > 0) {
        --position.ply;
        unmake_move(position, played[--made]);
    }
    return kept;
}

} // namespace

int line_up_to_third_occurrence(const Move* line, int length, const Snapshot& game_start) {
    return line_up_to(line, length, game_start, false);
}

int line_up_to_draw(const Move* line, int length, const Snapshot& game_start) {
    return line_up_to(line, length, game_start, true);
}

} // namespace tarvik
