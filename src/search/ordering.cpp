// Move ordering: one score per move, then a quicksort whose handling of equal scores is part of
// the engine's behaviour.
#include "search/ordering.h"

#include <utility>

#include "board/movegen.h"

namespace tarvik {

int history_table[BOARD_CELLS][BOARD_CELLS];
Move killer_move1[MAX_PLY];
Move killer_move2[MAX_PLY];
int killer_score[MAX_PLY];
Move pv_table[MAX_PLY][MAX_PLY];
int pv_length[MAX_PLY];
bool follow_pv;

namespace {

constexpr int NO_SCORE = -100000;
constexpr int QUIET_MOVE_SCORE = -10000;
constexpr int PV_BONUS = 100000;
constexpr int KILLER1_BONUS = 1000;
constexpr int KILLER2_BONUS = 500;

// Indexed by piece code; code 14 never occurs, and a black pawn's ghost is worth nothing.
constexpr int CAPTURE_VALUE[17] = {0,   100, 100, 310, 310, 4500, 4500, 515, 515,
                                   955, 955, 325, 325, 0,   100,  100,  0};

inline int killer_bonus(const Move& move) {
    if (same_move(move, killer_move1[ply]))
        return KILLER1_BONUS;
    if (same_move(move, killer_move2[ply]))
        return KILLER2_BONUS;
    return 0;
}

} // namespace

void reset_search_tables() {
    for (auto& row : history_table)
        for (int& credit : row)
            credit = 0;
    for (auto& row : pv_table)
        for (Move& move : row)
            move = NO_MOVE;
    for (int p = 0; p < MAX_PLY; ++p) {
        killer_score[p] = NO_SCORE;
        killer_move2[p] = NO_MOVE;
        killer_move1[p] = NO_MOVE;
    }
}

void order_moves(MoveList& list) {
    int scores[MAX_MOVES];
    const int count = list.count;
    for (int i = 0; i < count; ++i) {
        const Move& m = list.moves[i];
        if (!captures_only && m.captured == EMPTY)
            scores[i] = QUIET_MOVE_SCORE;
        else
            scores[i] = CAPTURE_VALUE[m.captured] - CAPTURE_VALUE[board[m.from]];
    }
    bool pv_move_seen = false;
    const bool walking_pv = follow_pv;
    const Move& pv_move = pv_table[1][ply];
    for (int i = 0; i < count; ++i) {
        const Move& m = list.moves[i];
        if (walking_pv && same_move(m, pv_move)) {
            pv_move_seen = true;
            scores[i] += PV_BONUS;
            continue;
        }
        if (!captures_only)
            scores[i] += history_table[m.from][m.to];
        scores[i] += killer_bonus(m);
    }
    if (walking_pv)
        follow_pv = pv_move_seen;
    sort_moves(list.moves, scores, 0, count - 1);
}

void sort_moves(Move* moves, int* scores, int lo, int hi) {
    while (hi > lo) {
        const int pivot = scores[(lo + hi) / 2];
        int i = lo, j = hi;
        do {
            while (scores[i] > pivot)
                ++i;
            while (scores[j] < pivot)
                --j;
            if (i <= j) {
                std::swap(scores[i], scores[j]);
                std::swap(moves[i], moves[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        sort_moves(moves, scores, i, hi);
        hi = j;
    }
}

} // namespace tarvik
