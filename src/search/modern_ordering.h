// Move ordering of the modern search: the hash move, winning captures by victim and attacker,
// killers, the counter-move, quiet moves by history, losing captures last. Moves are scored once
// and picked best first, so a cut-off spares the rest of the work.
#pragma once

#include "board/types.h"
#include "search/transposition.h"

namespace tarvik {

struct SearchThread;

constexpr int HISTORY_MAX = 16384; // history scores stay within +-HISTORY_MAX

// A node's moves with their scores, picked one by one.
struct MovePicker {
    MoveList list;
    int scores[MAX_MOVES];
    int next = 0;
};

// Scores every move of picker.list for the node at ply: `hash_move` first (from, to and
// promotion compared). Reads the board, line_sums and the thread's tables.
void score_moves(MovePicker& picker, const SearchThread& t, const Move& hash_move);
// Scores a captures-only list by SEE and victim, for quiescence.
void score_captures(MovePicker& picker, const Move& hash_move);
// The best move not yet picked, or false when none is left; `score` gets its ordering score.
bool pick_move(MovePicker& picker, Move*& move, int& score);
// Takes the quiet moves out of those not yet picked.
void drop_quiet_moves(MovePicker& picker);
// True for a score that score_moves gives a capture losing material by SEE.
bool is_losing_capture_score(int score);
// Same from, to and promotion.
inline bool same_move_text(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
}

} // namespace tarvik
