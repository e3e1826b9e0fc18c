// Move ordering of the modern search: the hash move, winning captures by victim and attacker,
// killers, the counter-move, quiet moves by history, losing captures last. Moves are scored once
// and picked best first, so a cut-off spares the rest of the work.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/types.h"
#include "search/transposition.h"

namespace tarvik {

struct SearchThread;

constexpr int HISTORY_MAX = 16384; // history scores stay within +-HISTORY_MAX

// Bits of a pick key that hold the move's place in the list.
constexpr int PICK_INDEX_BITS = 9;
static_assert(MAX_MOVES <= 1 << PICK_INDEX_BITS);
constexpr int PICK_GROUP = 8; // keys the scan for the best compares at once

// A node's moves with their scores, picked one by one. Each key holds a move's score above its
// place in the list, counted from the end, so that the largest key is the first of the best
// moves. A capture that may lose material is scored as winning until it is the best one left;
// only then is its exchange worked out, so that a cut-off spares the exchanges of the rest.
struct MovePicker {
    MoveList list;
    int keys[MAX_MOVES + PICK_GROUP - 1];
    std::uint8_t exchange_unknown[MAX_MOVES]; // 1: scored as winning, exchange not yet worked out
    int next = 0;
};

// Scores every move of picker.list for the node at ply: `hash_move` first (from, to and
// promotion compared). Reads the board, line_sums and the thread's tables.
void score_moves(MovePicker& picker, const SearchThread& t, const Move& hash_move);
// Scores a captures-only list by SEE and victim, for quiescence.
void score_captures(MovePicker& picker, const Move& hash_move);
// The best move not yet picked, or false when none is left; `score` gets its ordering score.
// Reads the board and line_sums of the node the moves were scored for.
inline bool pick_move(MovePicker& picker, Move*& move, int& score);
// Takes the quiet moves out of those not yet picked.
void drop_quiet_moves(MovePicker& picker);
// True for a score that score_moves gives a capture losing material by SEE.
bool is_losing_capture_score(int score);
// Neither a capture, en passant included, nor a promotion.
inline bool is_quiet(const Move& move) {
    return !is_piece(move.captured) && !move.en_passant && move.promotion == 0;
}
// Same from, to and promotion.
inline bool same_move_text(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

// --- The pick, inline: the search calls it for every move it tries. ---

constexpr int PICK_INDEX_MASK = (1 << PICK_INDEX_BITS) - 1;

inline int make_pick_key(int score, int index) {
    return score * (1 << PICK_INDEX_BITS) + (PICK_INDEX_MASK - index);
}
inline int score_of_key(int key) {
    return key >> PICK_INDEX_BITS;
}
// The place of the first of the best keys from `first` to `count`; the keys are padded to a
// whole group.
int best_key_index(const int* keys, int first, int count);
// From the place of the best key, the place of the best move once the exchanges of the marked
// captures that come up as the best are worked out.
int settle_best(MovePicker& picker, int best);

inline bool pick_move(MovePicker& picker, Move*& move, int& score) {
    const int i = picker.next;
    if (i >= picker.list.count)
        return false;
    int best = best_key_index(picker.keys, i, picker.list.count);
    if (picker.exchange_unknown[best])
        best = settle_best(picker, best);
    // The move at `i` takes the best one's place, and its key the place with it.
    Move* const moves = picker.list.moves;
    std::uint64_t here, there;
    std::memcpy(&here, &moves[i], sizeof here);
    std::memcpy(&there, &moves[best], sizeof there);
    std::memcpy(&moves[i], &there, sizeof there);
    std::memcpy(&moves[best], &here, sizeof here);
    picker.exchange_unknown[best] = picker.exchange_unknown[i];
    score = score_of_key(picker.keys[best]);
    picker.keys[best] = make_pick_key(score_of_key(picker.keys[i]), best);
    move = &moves[i];
    ++picker.next;
    return true;
}

} // namespace tarvik
