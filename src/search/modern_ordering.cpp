// Ordering scores in bands: each band's base lies far above the next one's largest score.
#include "search/modern_ordering.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <utility>

#include "board/movegen.h"
#include "board/pseudo_legal.h"
#include "board/see.h"
#include "eval/line_sums.h"
#include "search/modern_search.h"

namespace tarvik {

namespace {

// Each band spans more than the scores within it: three histories, 16 x victim value less the
// attacker's.
constexpr int BAND = ORDER_BAND;
constexpr int HASH_MOVE_SCORE = 6 * BAND;
constexpr int GOOD_CAPTURE_BASE = 4 * BAND; // plus 16 x victim value less the attacker's
constexpr int KILLER1_SCORE = 3 * BAND;
constexpr int KILLER2_SCORE = KILLER1_SCORE - 1;
constexpr int COUNTER_MOVE_SCORE = KILLER1_SCORE - 2;
constexpr int LOSING_CAPTURE_BASE = -3 * BAND; // below every history score
constexpr int UNDER_PROMOTION_SCORE = -5 * BAND;
constexpr int VICTIM_WEIGHT = 16;
// A capture's credit counts as this fraction of its victim's weight: the best capture history
// is worth about a knight more in the victim.
constexpr int CAPTURE_HISTORY_DIVISOR = 4;
static_assert(3 * HISTORY_MAX < BAND / 2 &&
              VICTIM_WEIGHT * 2 * SEE_QUEEN + HISTORY_MAX / CAPTURE_HISTORY_DIVISOR < BAND / 2);
// A waiting quiet move comes after every winning capture and before the killers.
static_assert(PENDING_QUIET_SCORE - BAND / 2 >= KILLER1_SCORE &&
              PENDING_QUIET_SCORE + BAND / 2 <= GOOD_CAPTURE_BASE);
// Keys of the highest and the lowest score stay within an int.
static_assert(HASH_MOVE_SCORE < (1 << (31 - PICK_INDEX_BITS)) &&
              TRIED_HASH_MOVE_SCORE > -(1 << (31 - PICK_INDEX_BITS)));
static_assert(TRIED_HASH_MOVE_SCORE + BAND <= UNDER_PROMOTION_SCORE);

int index_of_key(int key) {
    return PICK_INDEX_MASK - (key & PICK_INDEX_MASK);
}

// A move's from, to and promotion bytes as one word, for comparing moves by their text; a
// generated move never has the text of NO_MOVE, as its from-square is a playing square.
static_assert(sizeof(Move) == sizeof(std::uint64_t));
constexpr int TEXT_BYTES[3] = {offsetof(Move, from), offsetof(Move, to), offsetof(Move, promotion)};
constexpr std::uint64_t TEXT_MASK = (std::uint64_t{0xff} << 8 * TEXT_BYTES[0]) |
                                    (std::uint64_t{0xff} << 8 * TEXT_BYTES[1]) |
                                    (std::uint64_t{0xff} << 8 * TEXT_BYTES[2]);

std::uint64_t move_text(const Move& move) {
    std::uint64_t bits;
    std::memcpy(&bits, &move, sizeof bits);
    return bits & TEXT_MASK;
}

int mvv_lva(const Position& pos, const Move& move) {
    const int victim =
        move.en_passant ? SEE_PAWN : SEE_VALUE[static_cast<unsigned char>(move.captured)];
    const int promoted = move.promotion != 0 ? SEE_VALUE[move.promotion] : 0;
    return VICTIM_WEIGHT * (victim + promoted) - SEE_VALUE[pos.board[move.from]] / SEE_PAWN;
}

bool is_under_promotion(const Move& move) {
    return move.promotion != 0 && move.promotion != W_QUEEN && move.promotion != B_QUEEN;
}

// A capture or queening scored as winning, by victim, attacker and its credit; one that takes a
// piece worth less than its capturer is marked for its exchange to be worked out when it comes
// up.
int capture_score(MovePicker& picker, const SearchThread& t, int i) {
    const Move& move = picker.list.moves[i];
    picker.exchange_unknown[i] =
        SEE_VALUE[static_cast<unsigned char>(move.captured)] < SEE_VALUE[t.pos.board[move.from]];
    return GOOD_CAPTURE_BASE + mvv_lva(t.pos, move) +
           capture_credit(t, move) / CAPTURE_HISTORY_DIVISOR;
}

// A capture or promotion: under-promotions go below every other move.
int noisy_score(MovePicker& picker, const SearchThread& t, int i) {
    return is_under_promotion(picker.list.moves[i]) ? UNDER_PROMOTION_SCORE
                                                    : capture_score(picker, t, i);
}

// The exchange of a move marked by capture_score: true when it does not lose material and the
// move keeps its score; it drops to the losing band otherwise.
bool settle_exchange(MovePicker& picker, const SearchThread& t, int i) {
    picker.exchange_unknown[i] = 0;
    if (see(t.pos, picker.list.moves[i], t.sums.kinds) >= 0)
        return true;
    picker.keys[i] += (LOSING_CAPTURE_BASE - GOOD_CAPTURE_BASE) * (1 << PICK_INDEX_BITS);
    return false;
}

// What a quiet move's score is made of at the node at ply: the killers, the counter-move of the
// last move, the side's history and the continuation rows of the last two moves (an empty row
// where there is no such move).
struct QuietScores {
    std::uint64_t killer1, killer2, counter;
    const int* history;
    const ContinuationRow* previous;
    const ContinuationRow* before_previous;
    const Position* pos;
};

const ContinuationRow EMPTY_CONTINUATION{};

const ContinuationRow& continuation_or_empty(const SearchThread& t, int ply) {
    return ply >= 1 && t.stack[ply].continuation != nullptr ? *t.stack[ply].continuation
                                                            : EMPTY_CONTINUATION;
}

QuietScores quiet_scores(const SearchThread& t) {
    const int ply = t.pos.ply;
    const StackEntry& node = t.stack[ply];
    const StackEntry& parent = t.stack[ply - 1];
    const Move counter =
        ply > 1 && parent.move.from != 0 ? t.counter_moves[parent.piece][parent.move.to] : NO_MOVE;
    return {move_text(node.killers[0]),
            move_text(node.killers[1]),
            move_text(counter),
            &t.history[t.pos.side_to_move][0][0],
            &continuation_or_empty(t, ply - 1),
            &continuation_or_empty(t, ply - 2),
            &t.pos};
}

int history_of(const QuietScores& q, const Move& m) {
    const int piece = q.pos->board[m.from] - 1;
    const int to = history_square(m.to);
    return q.history[m.from * BOARD_CELLS + m.to] + (*q.previous)[piece][to] +
           (*q.before_previous)[piece][to];
}

int quiet_score(const QuietScores& q, const Move& m, std::uint64_t text) {
    if (text == q.killer1)
        return KILLER1_SCORE;
    if (text == q.killer2)
        return KILLER2_SCORE;
    if (text == q.counter)
        return COUNTER_MOVE_SCORE;
    return history_of(q, m);
}

// Keys below every move's, after the last one: the scan for the best reads whole groups.
void pad_keys(MovePicker& picker) {
    for (int j = 0; j < PICK_GROUP - 1; ++j)
        picker.keys[picker.list.count + j] = INT_MIN;
}

// Gives every move of the list its key, from score_of(move, place in the list). No exchange is
// marked unknown before score_of runs; it marks the captures whose exchange waits.
template <typename ScoreOf> void key_list(MovePicker& picker, ScoreOf score_of) {
    const int count = picker.list.count;
    picker.next = 0;
    std::memset(picker.exchange_unknown, 0, static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        picker.keys[i] = make_pick_key(score_of(picker.list.moves[i], i), i);
    pad_keys(picker);
}

// Scores the captures of a freshly generated list; the quiet moves wait. The hash move, tried
// already, stays in its place, so that moves of equal scores keep the generator's order, but
// below every other move.
void score_list_after_hash_move(MovePicker& picker, const SearchThread& t, const Move& hash_move) {
    const std::uint64_t hash = move_text(hash_move);
    key_list(picker, [&](const Move& m, int i) {
        if (move_text(m) == hash)
            return TRIED_HASH_MOVE_SCORE;
        if (is_quiet(m))
            return PENDING_QUIET_SCORE;
        return noisy_score(picker, t, i);
    });
}

} // namespace

// The keys are compared in groups side by side; where the processor has wider comparisons, a
// second copy of the scan uses them.
// (Not under the thread sanitizer: the choice of copy runs before the sanitizer is ready.)
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
[[gnu::target_clones("avx2", "default")]]
#endif
int best_key_index(const int* keys, int first, int count) {
    const int end = first + (count - first + PICK_GROUP - 1) / PICK_GROUP * PICK_GROUP;
    int top = INT_MIN;
    for (int j = first; j < end; ++j)
        top = std::max(top, keys[j]);
    return index_of_key(top);
}

// A settled capture only ever scores lower, and one that drops means another look for the best.
int settle_best(MovePicker& picker, const SearchThread& t, int best) {
    while (picker.exchange_unknown[best])
        if (!settle_exchange(picker, t, best))
            best = best_key_index(picker.keys, picker.next, picker.list.count);
    return best;
}

void score_moves(MovePicker& picker, const SearchThread& t, const Move& hash_move) {
    const QuietScores quiets = quiet_scores(t);
    const std::uint64_t hash = move_text(hash_move);
    key_list(picker, [&](const Move& m, int i) {
        const std::uint64_t text = move_text(m);
        if (text == hash)
            return HASH_MOVE_SCORE;
        if (!is_quiet(m))
            return noisy_score(picker, t, i);
        return quiet_score(quiets, m, text);
    });
}

void start_staged_moves(StagedPicker& staged, const SearchThread& t, const Move& hash_move) {
    Move move{hash_move.from, hash_move.to, EMPTY, 0, hash_move.promotion, NO_CASTLE, 0};
    staged.hash_move = move.from != 0 && complete_pseudo_legal(t.pos, move) ? move : NO_MOVE;
    staged.stage = STAGE_HASH_MOVE;
}

bool next_move_early_stages(StagedPicker& staged, SearchThread& t, Move*& move, int& score) {
    if (staged.stage == STAGE_HASH_MOVE) {
        staged.stage = STAGE_GENERATE;
        if (staged.hash_move.from != 0) {
            move = &staged.hash_move;
            score = HASH_MOVE_SCORE;
            return true;
        }
    }
    MovePicker& picker = staged.picker;
    picker.list.count = 0;
    generate_moves(t.pos, picker.list);
    score_list_after_hash_move(picker, t, staged.hash_move);
    staged.stage = STAGE_CAPTURES;
    return next_staged_move(staged, t, move, score);
}

void score_quiet_moves(MovePicker& picker, const SearchThread& t) {
    const QuietScores quiets = quiet_scores(t);
    for (int i = picker.next; i < picker.list.count; ++i) {
        const Move& m = picker.list.moves[i];
        if (score_of_key(picker.keys[i]) == PENDING_QUIET_SCORE)
            picker.keys[i] = make_pick_key(quiet_score(quiets, m, move_text(m)), i);
    }
}

void score_captures(MovePicker& picker, const SearchThread& t, const Move& hash_move) {
    const std::uint64_t hash = move_text(hash_move);
    key_list(picker, [&](const Move& m, int i) {
        if (move_text(m) == hash)
            return HASH_MOVE_SCORE;
        return noisy_score(picker, t, i);
    });
}

void drop_quiet_moves(MovePicker& picker) {
    int kept = picker.next;
    for (int i = picker.next; i < picker.list.count; ++i) {
        const Move& m = picker.list.moves[i];
        if (!is_quiet(m)) {
            picker.list.moves[kept] = m;
            picker.keys[kept] = make_pick_key(score_of_key(picker.keys[i]), kept);
            picker.exchange_unknown[kept++] = picker.exchange_unknown[i];
        }
    }
    picker.list.count = kept;
    pad_keys(picker);
}

namespace {

// The cell of a capture's credit, for a thread to read or to change.
template <typename Thread> auto& capture_cell(Thread& t, const Move& move) {
    return t
        .capture_history[t.pos.board[move.from] - 1][history_square(move.to)][captured_kind(move)];
}

} // namespace

std::int16_t& capture_credit(SearchThread& t, const Move& move) {
    return capture_cell(t, move);
}

int capture_credit(const SearchThread& t, const Move& move) {
    return capture_cell(t, move);
}

int worst_continuation(const SearchThread& t, const Move& move) {
    const int piece = t.pos.board[move.from] - 1;
    const int to = history_square(move.to);
    return std::min(continuation_or_empty(t, t.pos.ply - 1)[piece][to],
                    continuation_or_empty(t, t.pos.ply - 2)[piece][to]);
}

bool is_losing_capture_score(int score) {
    return score < LOSING_CAPTURE_BASE / 2;
}

} // namespace tarvik
