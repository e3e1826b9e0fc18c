// Move ordering of the modern search: the hash move, winning captures by victim, attacker and
// credit, killers, the counter-move, quiet moves by their histories, losing captures last. The
// hash move is tried before any move is generated; the quiet moves are scored only once the
// winning captures are done, with the history those captures' searches left. Moves are picked
// best first, so a cut-off spares the rest of the work.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/position.h"
#include "search/history.h"
#include "search/transposition.h"

namespace tarvik {

struct SearchThread;

// Bits of a pick key that hold the move's place in the list.
constexpr int PICK_INDEX_BITS = 9;
static_assert(MAX_MOVES <= 1 << PICK_INDEX_BITS);
constexpr int PICK_GROUP = 8; // keys the scan for the best compares at once

// Ordering scores come in bands ORDER_BAND apart. A quiet move waits between the winning
// captures and the killers with this score until it is scored.
constexpr int ORDER_BAND = 1 << 17;
constexpr int PENDING_QUIET_SCORE = 3 * ORDER_BAND + ORDER_BAND / 2;
// The hash move, once tried, comes up after every other move: then the node has no more.
constexpr int TRIED_HASH_MOVE_SCORE = -6 * ORDER_BAND;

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

// What a staged picker hands out next.
enum PickStage : std::uint8_t { STAGE_HASH_MOVE, STAGE_GENERATE, STAGE_CAPTURES, STAGE_REST };

// The moves of a node of the main search, produced in stages: the hash move, then the generated
// list without it.
struct StagedPicker {
    MovePicker picker;
    Move hash_move; // the generated form of the hash move, from 0 when it cannot be played
    PickStage stage;
};

// Scores every move of picker.list for the thread's node: `hash_move` first (from, to and
// promotion compared). Reads the thread's position, sums and tables.
void score_moves(MovePicker& picker, const SearchThread& t, const Move& hash_move);
// Starts the staged moves of the thread's node; the hash move counts only when it can be played
// in the position. Reads the thread's position.
void start_staged_moves(StagedPicker& staged, const SearchThread& t, const Move& hash_move);
// The next move of the thread's node, or false when none is left; `score` gets its ordering
// score. Generates the moves after the hash move. Reads the position, sums and tables.
inline bool next_staged_move(StagedPicker& staged, SearchThread& t, Move*& move, int& score);
// Scores a captures-only list of the thread's position by victim, attacker and credit, for
// quiescence.
void score_captures(MovePicker& picker, const SearchThread& t, const Move& hash_move);
// The best move not yet picked, or false when none is left; `score` gets its ordering score.
// Reads the thread's position and sums, at the node the moves were scored for.
inline bool pick_move(MovePicker& picker, const SearchThread& t, Move*& move, int& score);
// The credit of a capture or promotion in the thread's position, to read or to change.
int capture_credit(const SearchThread& t, const Move& move);
std::int16_t& capture_credit(SearchThread& t, const Move& move);
// The lower of a quiet move's two continuation credits at the thread's node: after the last
// move and after the side's own move before it.
int worst_continuation(const SearchThread& t, const Move& move);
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
int settle_best(MovePicker& picker, const SearchThread& t, int best);
// The first stages of next_staged_move: the hash move, then the generation and the scores of
// the captures.
bool next_move_early_stages(StagedPicker& staged, SearchThread& t, Move*& move, int& score);
// Gives the quiet moves not yet picked their scores, from the tables as they are now.
void score_quiet_moves(MovePicker& picker, const SearchThread& t);

// The place of the best move not yet picked, its exchange worked out when it is marked.
inline int best_move_index(MovePicker& picker, const SearchThread& t) {
    const int best = best_key_index(picker.keys, picker.next, picker.list.count);
    return picker.exchange_unknown[best] ? settle_best(picker, t, best) : best;
}
// Hands out the move at `best` as the next one.
inline void take_move(MovePicker& picker, int best, Move*& move, int& score) {
    const int i = picker.next;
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
}

inline bool pick_move(MovePicker& picker, const SearchThread& t, Move*& move, int& score) {
    if (picker.next >= picker.list.count)
        return false;
    take_move(picker, best_move_index(picker, t), move, score);
    return true;
}

// The quiet moves are scored when the first of them comes up as the best.
inline bool next_staged_move(StagedPicker& staged, SearchThread& t, Move*& move, int& score) {
    if (staged.stage < STAGE_CAPTURES)
        return next_move_early_stages(staged, t, move, score);
    MovePicker& picker = staged.picker;
    if (picker.next >= picker.list.count)
        return false;
    int best = best_move_index(picker, t);
    if (staged.stage == STAGE_CAPTURES && score_of_key(picker.keys[best]) == PENDING_QUIET_SCORE) {
        score_quiet_moves(picker, t);
        staged.stage = STAGE_REST;
        best = best_move_index(picker, t);
    }
    take_move(picker, best, move, score);
    return score != TRIED_HASH_MOVE_SCORE;
}

} // namespace tarvik
