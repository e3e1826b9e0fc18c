// Move ordering and the search tables it reads: history, killers, principal variation.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace tarvik {

extern int history_table[BOARD_CELLS][BOARD_CELLS]; // credits by [from][to]; reset every search
extern Move killer_move1[MAX_PLY];                  // newest killer of each ply
extern Move killer_move2[MAX_PLY];                  // the killer it displaced
extern int killer_score[MAX_PLY];                   // score of killer_move1; reset every iteration
extern Move pv_table[MAX_PLY][MAX_PLY];             // row p: best line from ply p, from column p on
extern int pv_length[MAX_PLY];                      // end column of each row
extern bool follow_pv;                              // still walking the previous iteration's line

// The quicksort of a move list, done only as far as the search takes moves: each partition goes
// on with the part that scores more and puts the other part aside. Sorting a part touches
// nothing outside it, so every entry the search reaches stands where the whole sort leaves it.
struct SortState {
    int settled; // entries before it stand in their sorted place
    int end;     // one past the last entry
    int lo, hi;  // the part being sorted
    int parts;   // parts put aside, the nearest last; each holds two entries or more
    std::int16_t part_lo[MAX_MOVES / 2], part_hi[MAX_MOVES / 2];
};

// A list's scores and the state of its sort.
struct MoveOrder {
    int scores[MAX_MOVES];
    SortState sort;
};

// Scores a freshly generated list for the search (previous principal-variation move, captures by
// victim less attacker, killer bonuses, history credits) and starts its sort; settle_move then
// sorts it as far as the search goes. Reads ply, board, captures_only; updates follow_pv.
void order_moves(MoveList& list, MoveOrder& order);
// Puts entry `index` of the list in its sorted place; the search asks from the front.
inline void settle_move(MoveList& list, MoveOrder& order, int index);
// order_moves and the whole sort at once.
void order_moves(MoveList& list);
// Sorts entries lo..hi of both arrays so that scores descend (a quicksort, not stable).
void sort_moves(Move* moves, int* scores, int lo, int hi);
// Starts a sort of entries lo..hi: nothing of it is done yet.
void start_sort(SortState& state, int lo, int hi);
// Goes on with the sort until every entry up to `index` is in its sorted place.
void sort_through(Move* moves, int* scores, SortState& state, int index);
// Resets every table for a new search.
void reset_search_tables();
// The killer rule at ply p for a move scoring above alpha.
inline void record_killer(const Move& move, int score, int p) {
    if (score > killer_score[p]) {
        killer_score[p] = score;
        killer_move2[p] = killer_move1[p];
        killer_move1[p] = move;
    }
}
inline void settle_move(MoveList& list, MoveOrder& order, int index) {
    if (index >= order.sort.settled)
        sort_through(list.moves, order.scores, order.sort, index);
}
// The principal-variation update at ply p with its new best move.
inline void update_pv(const Move& move, int p) {
    pv_table[p][p] = move;
    for (int j = p + 1; j < pv_length[p + 1]; ++j)
        pv_table[p][j] = pv_table[p + 1][j];
    pv_length[p] = pv_length[p + 1];
}

} // namespace tarvik
