// Summing and updating the network's accumulators. The column sums are plain loops over 16-bit
// numbers, built a second time for AVX2 where the processor has it; both copies add the same
// integers and so give the same accumulator.
#include "eval/accumulator.h"

namespace tarvik {

namespace {

constexpr int MAX_CHANGES = 4; // columns a move adds or subtracts at most, per view

// The feature columns one move adds and subtracts in each view.
struct FeatureChanges {
    int added[2][MAX_CHANGES]; // by view
    int removed[2][MAX_CHANGES];
    int added_count = 0;
    int removed_count = 0;
};

void add_piece(FeatureChanges& c, int code, Square sq) {
    for (int side : {WHITE, BLACK})
        c.added[side][c.added_count] = feature_index(side, code, sq);
    ++c.added_count;
}

void remove_piece(FeatureChanges& c, int code, Square sq) {
    for (int side : {WHITE, BLACK})
        c.removed[side][c.removed_count] = feature_index(side, code, sq);
    ++c.removed_count;
}

// (Not under the thread sanitizer: the choice of copy runs before the sanitizer is ready.)
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
[[gnu::target_clones("avx2", "default")]]
#endif
void apply_changes(const Network& net, const Accumulator& before, Accumulator& after,
                   const FeatureChanges& c) {
    for (int side : {WHITE, BLACK}) {
        std::int16_t* out = after.values[side];
        const std::int16_t* in = before.values[side];
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            out[i] = in[i];
        for (int k = 0; k < c.added_count; ++k) {
            const std::int16_t* column = net.feature_weights[c.added[side][k]];
            for (int i = 0; i < NETWORK_HIDDEN; ++i)
                out[i] = static_cast<std::int16_t>(out[i] + column[i]);
        }
        for (int k = 0; k < c.removed_count; ++k) {
            const std::int16_t* column = net.feature_weights[c.removed[side][k]];
            for (int i = 0; i < NETWORK_HIDDEN; ++i)
                out[i] = static_cast<std::int16_t>(out[i] - column[i]);
        }
    }
}

} // namespace

void refresh_accumulator(const Network& net, const Position& pos, Accumulator& acc) {
    for (int side : {WHITE, BLACK}) {
        std::int16_t* out = acc.values[side];
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            out[i] = net.feature_biases[i];
        for (int slot = 1; slot <= pos.piece_count; ++slot) {
            const Square sq = pos.piece_squares[slot];
            if (sq == 0)
                continue;
            const std::int16_t* column =
                net.feature_weights[feature_index(side, pos.board[sq], sq)];
            for (int i = 0; i < NETWORK_HIDDEN; ++i)
                out[i] = static_cast<std::int16_t>(out[i] + column[i]);
        }
    }
}

void update_accumulator(const Network& net, const Accumulator& before, Accumulator& after,
                        const Move& move, int piece) {
    FeatureChanges c;
    if (move.castle != NO_CASTLE) {
        // In Chess960 the king may take its rook's square or stay where it is: the squares come
        // from the castling, not from the move's target.
        const CastleSquares s = castle_squares(move);
        remove_piece(c, s.king, s.king_from);
        add_piece(c, s.king, s.king_to);
        remove_piece(c, s.rook, s.rook_from);
        add_piece(c, s.rook, s.rook_to);
        apply_changes(net, before, after, c);
        return;
    }
    remove_piece(c, piece, move.from);
    add_piece(c, move.promotion != 0 ? move.promotion : piece, move.to);
    if (is_piece(move.captured))
        remove_piece(c, move.captured, move.to);
    if (move.en_passant) {
        const bool white = piece == W_PAWN;
        remove_piece(c, white ? B_PAWN : W_PAWN, white ? move.to - 12 : move.to + 12);
    }
    apply_changes(net, before, after, c);
}

int evaluate_network(const Network& net, const Position& pos) {
    Accumulator acc;
    refresh_accumulator(net, pos, acc);
    return network_output(net, acc, pos.side_to_move);
}

} // namespace tarvik
