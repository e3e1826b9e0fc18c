// The tapered evaluation of the modern search: every term has a middle-game and an endgame
// weight, blended by the phase of the remaining material; the weights are fitted to game results.
#pragma once

#include "board/zobrist.h"
#include "eval/eval_sums.h"
#include "eval/line_sums.h"
#include "eval/pawn_table.h"

namespace tarvik {

constexpr int PIECE_KINDS = 6;              // pawn, knight, bishop, rook, queen, king
constexpr int EVAL_CACHE_ENTRIES = 1 << 16; // a power of two; 16 bytes each

// One evaluation kept by the key of its position.
struct EvalCacheEntry {
    Key key;
    int score;
    bool filled;
};

// What one search thread's evaluation keeps between calls: the pawn table, the evaluations of
// recent positions by key, and the placement of the last position evaluated with its material
// and piece-square sums, which the next call brings up to date square by square.
struct EvalState {
    PawnTable pawns;
    EvalCacheEntry cache[EVAL_CACHE_ENTRIES];
    SquareSet placed[2][PIECE_KINDS]; // by side (WHITE, BLACK) and kind
    PackedScore square_sums[2];       // by side, from the side's own point of view
    int phase_points;                 // of the pieces in `placed`, before the cap at PHASE_MAX
};

// Empties the state (new game, or before a bench).
void clear_eval_state(EvalState& state);
// The evaluation of `pos` in centipawns for the side to move.
int evaluate_tapered(const Position& pos, EvalState& state);
// evaluate_tapered from the line's sums instead of a walk over the pieces: the same score, as
// long as `sums` followed every move since they were taken. `key` tells the position apart by its
// pieces and side to move (castling and en passant left out); a position met again is looked up.
// The search's evaluation.
int evaluate_tapered_line(const Position& pos, const PieceSums& sums, EvalState& state, Key key);
// Fills `trace` with the weight counts, phase and scale of `pos` (no table used)
// and returns the same score as evaluate_tapered.
int trace_tapered(const Position& pos, EvalTrace& trace);
// Each term's sums for each side, from the side's own point of view (a good Black term is
// positive), before the blend.
struct TermScores {
    int mg[TERM_COUNT][2];
    int eg[TERM_COUNT][2];
};

// Splits the weights counted in `trace` by term and side, with the compiled-in weights.
void split_by_term(const EvalTrace& trace, TermScores& scores);
// The score, White's point of view, that `trace` gives with the weights `table`: the evaluation
// as the tuner sees it.
int score_of_trace(const EvalTrace& trace, const WeightPair* table);

} // namespace tarvik
