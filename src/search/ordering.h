// Move ordering and the search tables it reads: history, killers, principal variation.
#pragma once

#include <cstring>

#include "board/position.h"

namespace tarvik {

extern int history_table[BOARD_CELLS][BOARD_CELLS]; // credits by [from][to]; reset every search
extern Move killer_move1[MAX_PLY];                  // newest killer of each ply
extern Move killer_move2[MAX_PLY];                  // the killer it displaced
extern int killer_score[MAX_PLY];                   // score of killer_move1; reset every iteration
extern Move pv_table[MAX_PLY][MAX_PLY];             // row p: best line from ply p, from column p on
extern int pv_length[MAX_PLY];                      // end column of each row
extern bool follow_pv;                              // still walking the previous iteration's line

// Puts a freshly generated list into search order: previous principal-variation move, captures
// by victim less attacker, killer bonuses, history credits. Reads ply, board, captures_only.
void order_moves(MoveList& list);
// Sorts entries lo..hi of both arrays so that scores descend (a quicksort, not stable).
void sort_moves(Move* moves, int* scores, int lo, int hi);
// Resets every table for a new search.
void reset_search_tables();
// Copies a move as one 8-byte word (a field-by-field copy is stored in pieces, and the ordering
// reads moves back whole).
inline void copy_move(Move& to, const Move& from) {
    std::memcpy(&to, &from, sizeof to);
}
// The killer rule at ply p for a move scoring above alpha.
inline void record_killer(const Move& move, int score, int p) {
    if (score > killer_score[p]) {
        killer_score[p] = score;
        killer_move2[p] = killer_move1[p];
        killer_move1[p] = move;
    }
}
// The principal-variation update at ply p with its new best move.
inline void update_pv(const Move& move, int p) {
    pv_table[p][p] = move;
    for (int j = p + 1; j < pv_length[p + 1]; ++j)
        pv_table[p][j] = pv_table[p + 1][j];
    pv_length[p] = pv_length[p + 1];
}

} // namespace tarvik
