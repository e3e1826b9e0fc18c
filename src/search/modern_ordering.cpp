// Ordering scores in bands: each band's base lies far above the next one's largest score.
#include "search/modern_ordering.h"

#include <utility>

#include "board/see.h"
#include "eval/line_sums.h"
#include "search/modern_search.h"

namespace tarvik {

namespace {

constexpr int HASH_MOVE_SCORE = 1 << 30;
constexpr int GOOD_CAPTURE_BASE = 1 << 28; // plus 16 x victim value less the attacker's
constexpr int KILLER1_SCORE = 1 << 27;
constexpr int KILLER2_SCORE = KILLER1_SCORE - 1;
constexpr int COUNTER_MOVE_SCORE = KILLER1_SCORE - 2;
constexpr int LOSING_CAPTURE_BASE = -(1 << 28); // below every history score
constexpr int UNDER_PROMOTION_SCORE = -(1 << 29);
constexpr int VICTIM_WEIGHT = 16;

int mvv_lva(const Move& move) {
    const int victim =
        move.en_passant ? SEE_PAWN : SEE_VALUE[static_cast<unsigned char>(move.captured)];
    const int promoted = move.promotion != 0 ? SEE_VALUE[move.promotion] : 0;
    return VICTIM_WEIGHT * (victim + promoted) - SEE_VALUE[board[move.from]] / SEE_PAWN;
}

bool is_capture_or_queening(const Move& move) {
    return is_piece(move.captured) || move.en_passant ||
           (move.promotion == W_QUEEN || move.promotion == B_QUEEN);
}

bool is_under_promotion(const Move& move) {
    return move.promotion != 0 && move.promotion != W_QUEEN && move.promotion != B_QUEEN;
}

int capture_score(const Move& move) {
    // Taking a piece worth at least the capturer's cannot lose material.
    const bool safe =
        SEE_VALUE[static_cast<unsigned char>(move.captured)] >= SEE_VALUE[board[move.from]];
    return safe || see(move, line_sums.kinds) >= 0 ? GOOD_CAPTURE_BASE + mvv_lva(move)
                                                   : LOSING_CAPTURE_BASE + mvv_lva(move);
}

} // namespace

void score_moves(MovePicker& picker, const SearchThread& t, const Move& hash_move) {
    const StackEntry& node = t.stack[ply];
    const StackEntry& parent = t.stack[ply - 1];
    const Move counter =
        ply > 1 && parent.move.from != 0 ? t.counter_moves[parent.piece][parent.move.to] : NO_MOVE;
    const int side = side_to_move;
    picker.next = 0;
    for (int i = 0; i < picker.list.count; ++i) {
        const Move& m = picker.list.moves[i];
        int score;
        if (same_move_text(m, hash_move))
            score = HASH_MOVE_SCORE;
        else if (is_under_promotion(m))
            score = UNDER_PROMOTION_SCORE;
        else if (is_capture_or_queening(m))
            score = capture_score(m);
        else if (same_move_text(m, node.killers[0]))
            score = KILLER1_SCORE;
        else if (same_move_text(m, node.killers[1]))
            score = KILLER2_SCORE;
        else if (same_move_text(m, counter))
            score = COUNTER_MOVE_SCORE;
        else
            score = t.history[side][m.from][m.to];
        picker.scores[i] = score;
    }
}

void score_captures(MovePicker& picker, const Move& hash_move) {
    picker.next = 0;
    for (int i = 0; i < picker.list.count; ++i) {
        const Move& m = picker.list.moves[i];
        if (same_move_text(m, hash_move))
            picker.scores[i] = HASH_MOVE_SCORE;
        else if (is_under_promotion(m))
            picker.scores[i] = UNDER_PROMOTION_SCORE;
        else
            picker.scores[i] = capture_score(m);
    }
}

bool pick_move(MovePicker& picker, Move*& move, int& score) {
    const int i = picker.next;
    if (i >= picker.list.count)
        return false;
    int best = i;
    for (int j = i + 1; j < picker.list.count; ++j)
        if (picker.scores[j] > picker.scores[best])
            best = j;
    std::swap(picker.list.moves[i], picker.list.moves[best]);
    std::swap(picker.scores[i], picker.scores[best]);
    move = &picker.list.moves[i];
    score = picker.scores[i];
    ++picker.next;
    return true;
}

void drop_quiet_moves(MovePicker& picker) {
    int kept = picker.next;
    for (int i = picker.next; i < picker.list.count; ++i) {
        const Move& m = picker.list.moves[i];
        if (is_piece(m.captured) || m.en_passant || m.promotion != 0) {
            picker.list.moves[kept] = m;
            picker.scores[kept++] = picker.scores[i];
        }
    }
    picker.list.count = kept;
}

bool is_losing_capture_score(int score) {
    return score < LOSING_CAPTURE_BASE / 2;
}

} // namespace tarvik
