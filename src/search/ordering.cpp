// Move ordering: one score per move, then a quicksort whose handling of equal scores is part of
// the engine's behaviour.
#include "search/ordering.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace {

// What matching compares, from, to and promotion, as one number: on a little-endian machine
// those bytes of the move read at once.
inline std::uint64_t match_key(const Move& move) {
    if constexpr (std::endian::native == std::endian::little) {
        static_assert(sizeof(Move) == 8 && offsetof(Move, to) == 1 &&
                      offsetof(Move, promotion) == 4);
        std::uint64_t bits;
        std::memcpy(&bits, &move, sizeof bits);
        return bits & 0x000000ff0000ffff;
    }
    return move.from | move.to << 8 | static_cast<std::uint64_t>(move.promotion) << 32;
}

// One pass over the list: base score, then the principal-variation bonus or the history credit
// and killer bonus. Returns whether the principal-variation move was met.
template <bool CAPTURES>
bool score_moves(const Move* moves, int count, int* scores, bool walking_pv) {
    const std::uint64_t pv = match_key(pv_table[1][position.ply]);
    const std::uint64_t killer1 = match_key(killer_move1[position.ply]);
    const std::uint64_t killer2 = match_key(killer_move2[position.ply]);
    bool pv_move_seen = false;
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        int score = !CAPTURES && m.captured == EMPTY
                        ? QUIET_MOVE_SCORE
                        : CAPTURE_VALUE[m.captured] - CAPTURE_VALUE[position.board[m.from]];
        const std::uint64_t key = match_key(m);
        if (walking_pv && key == pv) {
            pv_move_seen = true;
            score += PV_BONUS;
        } else {
            if (!CAPTURES)
                score += history_table[m.from][m.to];
            score += key == killer1 ? KILLER1_BONUS : key == killer2 ? KILLER2_BONUS : 0;
        }
        scores[i] = score;
    }
    return pv_move_seen;
}

// Swaps two moves as whole 8-byte words: a move copied field by field would be stored in
// pieces, and reading it back whole would then wait for the pieces to be written.
inline void swap_moves(Move& a, Move& b) {
    static_assert(sizeof(Move) == sizeof(std::uint64_t));
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    std::memcpy(&a, &y, sizeof y);
    std::memcpy(&b, &x, sizeof x);
}

} // namespace

void start_sort(SortState& state, int lo, int hi) {
    state.settled = state.lo = lo;
    state.end = hi + 1;
    state.hi = hi;
    state.parts = 0;
}

void order_moves(MoveList& list, MoveOrder& order) {
    const bool walking_pv = follow_pv;
    const bool pv_move_seen =
        position.captures_only
            ? score_moves<true>(list.moves, list.count, order.scores, walking_pv)
            : score_moves<false>(list.moves, list.count, order.scores, walking_pv);
    if (walking_pv)
        follow_pv = pv_move_seen;
    start_sort(order.sort, 0, list.count - 1);
}

void order_moves(MoveList& list) {
    MoveOrder order;
    order_moves(list, order);
    sort_moves(list.moves, order.scores, 0, list.count - 1);
}

void sort_moves(Move* moves, int* scores, int lo, int hi) {
    SortState state;
    start_sort(state, lo, hi);
    sort_through(moves, scores, state, hi);
}

void sort_through(Move* moves, int* scores, SortState& s, int index) {
    while (s.settled <= index) {
        if (s.hi > s.lo) {
            // One partition of the part around the score of its middle entry.
            const int pivot = scores[(s.lo + s.hi) / 2];
            int i = s.lo, j = s.hi;
            do {
                while (scores[i] > pivot)
                    ++i;
                while (scores[j] < pivot)
                    --j;
                if (i <= j) {
                    std::swap(scores[i], scores[j]);
                    swap_moves(moves[i], moves[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            // The right part waits unless it holds one entry or none; the left part goes on.
            if (s.hi > i) {
                s.part_lo[s.parts] = static_cast<std::int16_t>(i);
                s.part_hi[s.parts] = static_cast<std::int16_t>(s.hi);
                ++s.parts;
            }
            s.hi = j;
            continue;
        }
        // The part is done: every entry before the nearest part put aside is in place.
        if (s.parts == 0) {
            s.settled = s.end;
            return;
        }
        --s.parts;
        s.settled = s.lo = s.part_lo[s.parts];
        s.hi = s.part_hi[s.parts];
    }
}

} // namespace tarvik
