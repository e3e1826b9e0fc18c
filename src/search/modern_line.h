// The modern search's line: the moves it makes and takes back, each with its key, piece sums,
// network accumulators and repetition entry; the evaluation at the line's end; its draws.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/attacks.h"
#include "board/legal_moves.h"
#include "board/make_unmake.h"
#include "eval/line_sums.h"
#include "search/modern_search.h"

namespace tarvik {

inline void start_line(SearchThread& t) {
    StackEntry& root = t.stack[t.pos.ply];
    root.extras = castling_en_passant_key(t.pos);
    root.key = position_key(t.pos);
    root.move = NO_MOVE;
    root.in_check = in_check(t.pos);
    t.repetition_keys[t.game_key_count + t.pos.ply - 1] = root.key ^ root.extras;
}

// Makes a generated move; false, with the move taken back, when it leaves the king attacked.
inline bool make_line_move(SearchThread& t, Move& move, bool in_check) {
    const int piece = t.pos.board[move.from];
    make_move(t.pos, move);
    ++t.pos.ply;
    if (!move_is_legal_known(t.pos, move, in_check)) {
        --t.pos.ply;
        unmake_move(t.pos, move);
        return false;
    }
    add_move_to_line_sums(t.sums, move, piece);
    if (t.limits.network != nullptr)
        update_accumulator(*t.limits.network, t.network_line.at[t.pos.ply - 1],
                           t.network_line.at[t.pos.ply], move, piece);
    StackEntry& parent = t.stack[t.pos.ply - 1];
    StackEntry& node = t.stack[t.pos.ply];
    parent.move = move;
    parent.piece = piece;
    parent.continuation = &t.continuation[piece - 1][history_square(move.to)];
    node.extras = castling_en_passant_key(t.pos);
    node.key = key_after_move(parent.key, parent.extras, node.extras, move, piece);
    prefetch_table(*t.table, node.key);
    node.in_check = move_gives_check(t.pos, move);
    t.repetition_keys[t.game_key_count + t.pos.ply - 1] = node.key ^ node.extras;
    ++t.nodes;
    t.seldepth = std::max(t.seldepth, t.pos.ply);
    return true;
}

inline void unmake_line_move(SearchThread& t, const Move& move) {
    take_move_from_line_sums(t.sums, move, t.stack[t.pos.ply - 1].piece);
    --t.pos.ply;
    unmake_move(t.pos, move);
}

// The null move: the other side moves again; an en-passant ghost goes away for it.
struct NullSave {
    Square ghost;
    Piece cell;
};

inline NullSave make_null_move(SearchThread& t) {
    const NullSave save{t.pos.ghost_square, t.pos.board[t.pos.ghost_square]};
    clear_ghost(t.pos);
    t.pos.side_to_move ^= 1;
    StackEntry& parent = t.stack[t.pos.ply];
    parent.move = NO_MOVE;
    parent.continuation = nullptr;
    ++t.pos.ply;
    // The pieces stay where they are, and each view's accumulator with them.
    if (t.limits.network != nullptr)
        t.network_line.at[t.pos.ply] = t.network_line.at[t.pos.ply - 1];
    StackEntry& node = t.stack[t.pos.ply];
    node.extras = castling_en_passant_key(t.pos);
    node.key = parent.key ^ parent.extras ^ node.extras ^ WHITE_TO_MOVE_KEY;
    // The side to move now moved last: in a legal position its king is not attacked.
    node.in_check = false;
    t.repetition_keys[t.game_key_count + t.pos.ply - 1] = node.key ^ node.extras;
    ++t.nodes;
    return save;
}

inline void unmake_null_move(SearchThread& t, const NullSave& save) {
    --t.pos.ply;
    t.pos.side_to_move ^= 1;
    t.pos.ghost_square = save.ghost;
    t.pos.board[save.ghost] = save.cell;
}

// The evaluation of the position at the end of the line, by its pieces and side to move.
inline int static_evaluation(SearchThread& t) {
    if (t.limits.network != nullptr)
        return network_output(*t.limits.network, t.network_line.at[t.pos.ply], t.pos.side_to_move);
    const StackEntry& node = t.stack[t.pos.ply];
    return evaluate_tapered_line(t.pos, t.sums, t.eval, node.key ^ node.extras);
}

inline std::int16_t& correction_entry(SearchThread& t) {
    return t.correction[t.pos.side_to_move]
                       [correction_index(t.sums.kinds[W_PAWN], t.sums.kinds[B_PAWN])];
}

// The static evaluation moved by what searches of positions with the same pawns found.
inline int corrected_evaluation(SearchThread& t) {
    return corrected_eval(static_evaluation(t), correction_entry(t));
}

// --- Draws and material ---

inline bool insufficient_material(const PieceSums& sums) {
    const SquareSet* k = sums.kinds;
    if ((k[W_PAWN] | k[B_PAWN] | k[W_ROOK] | k[B_ROOK] | k[W_QUEEN] | k[B_QUEEN]) != 0)
        return false;
    return std::popcount(k[W_KNIGHT] | k[B_KNIGHT] | k[W_BISHOP] | k[B_BISHOP]) <= 1;
}

// The position at `ply` occurred before, in the game or on the line, since the last capture
// or pawn move, with the same side to move.
inline bool is_repetition(const SearchThread& t) {
    const int index = t.game_key_count + t.pos.ply - 1;
    const Key key = t.repetition_keys[index];
    const int oldest = std::max(0, index - t.pos.halfmove_clock);
    for (int i = index - 4; i >= oldest; i -= 2)
        if (t.repetition_keys[i] == key)
            return true;
    return false;
}

inline bool has_non_pawn_material(const PieceSums& sums, int side) {
    const SquareSet* k = sums.kinds;
    return side == WHITE ? (k[W_KNIGHT] | k[W_BISHOP] | k[W_ROOK] | k[W_QUEEN]) != 0
                         : (k[B_KNIGHT] | k[B_BISHOP] | k[B_ROOK] | k[B_QUEEN]) != 0;
}

// True when the quiet move, known to be legal or not, leaves the other king attacked. But for
// castling, only the piece set down on its square and the lines through the move's two squares
// can attack the king, which nothing attacked before; a ghost the move would clear or leave lets
// rays through as an empty square does.
inline bool gives_check(Position& pos, Move& move) {
    if (move.castle != NO_CASTLE) {
        make_move(pos, move);
        const bool check = in_check(pos);
        unmake_move(pos, move);
        return check;
    }
    const Piece piece = pos.board[move.from], target = pos.board[move.to];
    pos.board[move.to] = piece;
    pos.board[move.from] = EMPTY;
    const bool check = pos.side_to_move == WHITE
                           ? check_after_move<false>(pos, move, pos.black_king_square)
                           : check_after_move<true>(pos, move, pos.white_king_square);
    pos.board[move.from] = piece;
    pos.board[move.to] = target;
    return check;
}

} // namespace tarvik
