// Pseudo-legal move generation. The order of the list is part of the engine's behaviour: the
// search sorts it with an unstable sort, so equal-scored moves keep whatever order this gives.
// generate_moves specialises the decisions of add_move per piece kind, colour and mode; every
// move it appends, and the order, are exactly what add_move would give for the same targets.
// In the captures-only mode the sets of occupied squares find a slider's first blocker without
// walking the empty squares before it, and tell when a knight or king has nothing to take.
#include "board/movegen.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "board/position.h"
#include "board/square_sets.h"

namespace tarvik {

namespace {

// Each slider's rays, in generation order.
template <int... STEPS> struct Rays {};
using BishopRays = Rays<13, -13, 11, -11>;
using RookRays = Rays<12, -12, 1, -1>;
using QueenRays = Rays<12, -12, -1, 1, 13, -13, 11, -11>;

constexpr Piece WHITE_PROMOTIONS[4] = {W_QUEEN, W_ROOK, W_KNIGHT, W_BISHOP};
constexpr Piece BLACK_PROMOTIONS[4] = {B_QUEEN, B_ROOK, B_KNIGHT, B_BISHOP};

constexpr unsigned bit(int code) {
    return 1u << code;
}
// Cells a piece moves onto or through as onto an empty square.
constexpr unsigned PASS_THROUGH = bit(EMPTY) | bit(W_GHOST) | bit(B_GHOST);
constexpr unsigned WHITE_PIECES =
    bit(W_PAWN) | bit(W_KNIGHT) | bit(W_KING) | bit(W_ROOK) | bit(W_QUEEN) | bit(W_BISHOP);
constexpr unsigned BLACK_PIECES = WHITE_PIECES << 1;

// Squares of the second and seventh rank.
constexpr bool on_second_rank(Square sq) {
    return sq >= 38 && sq <= 45;
}
constexpr bool on_seventh_rank(Square sq) {
    return sq >= 98 && sq <= 105;
}

// The fields of a Move in the order of its bytes, so that on a little-endian machine a move is
// put together in a register and written with one store.
static_assert(sizeof(Move) == 8 && offsetof(Move, to) == 1 && offsetof(Move, captured) == 2 &&
              offsetof(Move, en_passant) == 3 && offsetof(Move, promotion) == 4 &&
              offsetof(Move, castle) == 5 && offsetof(Move, captured_slot) == 6);

inline Move make(Square from, Square to, int captured, int en_passant, int promotion, int castle) {
    if constexpr (std::endian::native == std::endian::little) {
        // Every field is a square, a piece code or a small count: 0..255 already.
        const auto byte = [](int value, int index) {
            assert(value >= 0 && value <= 0xff);
            return static_cast<std::uint64_t>(static_cast<unsigned>(value)) << (8 * index);
        };
        const std::uint64_t bits = byte(from, 0) | byte(to, 1) | byte(captured, 2) |
                                   byte(en_passant, 3) | byte(promotion, 4) | byte(castle, 5);
        Move move;
        std::memcpy(&move, &bits, sizeof move);
        return move;
    }
    return Move{static_cast<std::uint8_t>(from),
                static_cast<std::uint8_t>(to),
                static_cast<Piece>(captured),
                static_cast<std::uint8_t>(en_passant),
                static_cast<std::uint8_t>(promotion),
                static_cast<std::uint8_t>(castle),
                0};
}

inline void append(MoveList& list, Square from, Square to, Piece captured, int en_passant,
                   int promotion, int castle) {
    assert(list.count < MAX_MOVES);
    list.moves[list.count++] = make(from, to, captured, en_passant, promotion, castle);
}

inline void append_promotions(MoveList& list, Square from, Square to, Piece captured,
                              const Piece (&pieces)[4]) {
    for (Piece piece : pieces)
        append(list, from, to, captured, 0, piece, NO_CASTLE);
}

// Returns true when the pawn `mover` on `from` promotes by moving, appending the four moves.
inline bool promotes(MoveList& list, Piece mover, Square from, Square to, Piece captured) {
    if (mover == W_PAWN && rank_of(from) == 6) {
        append_promotions(list, from, to, captured, WHITE_PROMOTIONS);
        return true;
    }
    if (mover == B_PAWN && rank_of(from) == 1) {
        append_promotions(list, from, to, captured, BLACK_PROMOTIONS);
        return true;
    }
    return false;
}

// The generator proper: WHITE_MOVES picks the colour, CAPTURES the captures-only mode. Moves are
// written at `out` and the pointer moves on; a move whose target turns out not to count is
// written anyway and simply not kept (the list has room beyond any real position's moves).
template <bool WHITE_MOVES, bool CAPTURES> struct Generator {
    static constexpr unsigned OWN = WHITE_MOVES ? WHITE_PIECES : BLACK_PIECES;
    static constexpr unsigned ENEMY = WHITE_MOVES ? BLACK_PIECES : WHITE_PIECES;
    // Targets a knight or king step keeps in the full mode: captures and quiet moves.
    static constexpr unsigned KEPT = ENEMY | PASS_THROUGH;
    static constexpr int PAWN = WHITE_MOVES ? W_PAWN : B_PAWN;
    static constexpr int OWN_KNIGHT = WHITE_MOVES ? W_KNIGHT : B_KNIGHT;
    static constexpr int OWN_BISHOP = WHITE_MOVES ? W_BISHOP : B_BISHOP;
    static constexpr int OWN_ROOK = WHITE_MOVES ? W_ROOK : B_ROOK;
    static constexpr int OWN_QUEEN = WHITE_MOVES ? W_QUEEN : B_QUEEN;
    static constexpr int ENEMY_GHOST = WHITE_MOVES ? B_GHOST : W_GHOST;
    static constexpr int FORWARD = WHITE_MOVES ? 12 : -12;

    Position& pos;

    // In the full mode most targets count and the move is written without a branch; in the
    // captures-only mode few do, and a branch that is seldom taken is cheaper.
    inline Move* step(Move* out, Square from, Square to) {
        const unsigned target = static_cast<unsigned>(pos.board[to]);
        if (CAPTURES) {
            if ((ENEMY >> target) & 1)
                *out++ = make(from, to, static_cast<int>(target), 0, 0, NO_CASTLE);
            return out;
        }
        *out = make(from, to, static_cast<int>(target), 0, 0, NO_CASTLE);
        return out + ((KEPT >> target) & 1);
    }

    // The full mode's ray: every empty or ghost square, then an enemy piece if one stops it.
    inline Move* ray(Move* out, Square from, int direction) {
        Square to = from + direction;
        unsigned target = static_cast<unsigned>(pos.board[to]);
        while (target >= EMPTY) { // EMPTY and the ghosts are the highest codes
            *out++ = make(from, to, static_cast<int>(target), 0, 0, NO_CASTLE);
            to += direction;
            target = static_cast<unsigned>(pos.board[to]);
        }
        *out = make(from, to, static_cast<int>(target), 0, 0, NO_CASTLE);
        return out + ((ENEMY >> target) & 1);
    }

    // The captures-only ray: the first occupied square, when it holds an enemy piece.
    template <int STEP> inline Move* capture_ray(Move* out, Square from, SquareSet occupied) {
        const Square to = first_occupied<STEP>(from, occupied);
        const unsigned target = static_cast<unsigned>(pos.board[to]); // OFF_BOARD when to is 0
        if ((ENEMY >> target) & 1)
            *out++ = make(from, to, static_cast<int>(target), 0, 0, NO_CASTLE);
        return out;
    }

    template <int... STEPS>
    inline Move* slide(Move* out, Square from, SquareSet occupied, Rays<STEPS...>) {
        if (CAPTURES)
            ((out = capture_ray<STEPS>(out, from, occupied)), ...);
        else
            ((out = ray(out, from, STEPS)), ...);
        return out;
    }

    static inline Move* promotions(Move* out, Square from, Square to, int captured) {
        const Piece(&pieces)[4] = WHITE_MOVES ? WHITE_PROMOTIONS : BLACK_PROMOTIONS;
        for (Piece piece : pieces)
            *out++ = make(from, to, captured, 0, piece, NO_CASTLE);
        return out;
    }

    // A diagonal pawn step that the caller found to hold an enemy piece or the enemy's ghost.
    static inline Move* pawn_capture(Move* out, Square from, Square to, int target,
                                     bool promoting) {
        if (target == ENEMY_GHOST) {
            *out = make(from, to, target, 1, 0, NO_CASTLE);
            return out + 1;
        }
        if (promoting)
            return promotions(out, from, to, target);
        *out = make(from, to, target, 0, 0, NO_CASTLE);
        return out + 1;
    }

    inline Move* pawn(Move* out, Square sq) {
        const bool at_home = WHITE_MOVES ? on_second_rank(sq) : on_seventh_rank(sq);
        const bool promoting = WHITE_MOVES ? on_seventh_rank(sq) : on_second_rank(sq);
        const Square ahead = sq + FORWARD;
        if (!CAPTURES && at_home && pos.board[ahead] == EMPTY &&
            pos.board[ahead + FORWARD] == EMPTY)
            *out++ = make(sq, ahead + FORWARD, EMPTY, 0, 0, NO_CASTLE);
        // White captures toward the h-file first, Black toward the a-file: both are step +1 in
        // the pawn's direction of travel.
        const Square first = ahead + (WHITE_MOVES ? 1 : -1);
        const Square second = ahead + (WHITE_MOVES ? -1 : 1);
        const int first_target = pos.board[first];
        if ((ENEMY | bit(ENEMY_GHOST)) >> first_target & 1)
            out = pawn_capture(out, sq, first, first_target, promoting);
        const int second_target = pos.board[second];
        if ((ENEMY | bit(ENEMY_GHOST)) >> second_target & 1)
            out = pawn_capture(out, sq, second, second_target, promoting);
        if (pos.board[ahead] == EMPTY) {
            if (promoting)
                out = promotions(out, sq, ahead, EMPTY);
            else if (!CAPTURES)
                *out++ = make(sq, ahead, EMPTY, 0, 0, NO_CASTLE);
        }
        return out;
    }

    Move* king(Move* out, Square sq) {
        for (int s : KING_STEPS)
            out = step(out, sq, sq + s);
        if (CAPTURES)
            return out;
        constexpr int SHORT = WHITE_MOVES ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
        constexpr int LONG = WHITE_MOVES ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
        if (sq != pos.castlings[SHORT].king_from || pos.touch_count[sq] != 0)
            return out;
        // In Chess960 the move names the rook, as the king's target may be its own square.
        const int on_rook = chess960 ? CASTLE_ON_ROOK : 0;
        for (int kind : {SHORT, LONG}) {
            const Castling& c = pos.castlings[kind];
            if (castling_is_open(pos, c))
                *out++ =
                    make(sq, on_rook != 0 ? c.rook_from : c.king_to, EMPTY, 0, 0, kind + on_rook);
        }
        return out;
    }

    // `occupied` and `enemies` are the squares of all pieces and of the other side's; the full
    // mode does not read them.
    void run(MoveList& list, SquareSet occupied, SquareSet enemies) {
        Move* out = list.moves + list.count;
        // What a pawn may take: the enemy pieces and the enemy's ghost.
        const SquareSet pawn_targets = CAPTURES && pos.board[pos.ghost_square] == ENEMY_GHOST
                                           ? enemies | SQUARE_SETS.bit[pos.ghost_square]
                                           : enemies;
        // Only the side's own entries, in the piece list's order; a captured piece's entry
        // holds square 0, which is off the board.
        for (const std::uint8_t* slot = pos.side_slots[WHITE_MOVES ? WHITE : BLACK]; *slot != 0;
             ++slot) {
            const Square sq = pos.piece_squares[*slot];
            const int piece = pos.board[sq];
            if (!((OWN >> piece) & 1))
                continue;
            switch (piece) {
            case PAWN:
                if (CAPTURES &&
                    (SQUARE_SETS.pawn_captures[WHITE_MOVES ? WHITE : BLACK][sq] & pawn_targets) ==
                        0 &&
                    !(WHITE_MOVES ? on_seventh_rank(sq) : on_second_rank(sq)))
                    break;
                out = pawn(out, sq);
                break;
            case OWN_KNIGHT:
                if (CAPTURES && (SQUARE_SETS.knight[sq] & enemies) == 0)
                    break;
                for (int s : KNIGHT_STEPS)
                    out = step(out, sq, sq + s);
                break;
            case OWN_BISHOP:
                out = slide(out, sq, occupied, BishopRays{});
                break;
            case OWN_ROOK:
                out = slide(out, sq, occupied, RookRays{});
                break;
            case OWN_QUEEN:
                out = slide(out, sq, occupied, QueenRays{});
                break;
            default: // kings
                if (CAPTURES && (SQUARE_SETS.king[sq] & enemies) == 0)
                    break;
                out = king(out, sq);
                break;
            }
            assert(out - list.moves < MAX_MOVES);
        }
        list.count = static_cast<int>(out - list.moves);
    }
};

} // namespace

int add_move(Position& pos, MoveList& list, Square from, Square to) {
    Piece target = pos.board[to];
    if (target == OFF_BOARD)
        return 0;
    Piece mover = pos.board[from];
    if ((mover == W_PAWN && target == B_GHOST) || (mover == B_PAWN && target == W_GHOST)) {
        append(list, from, to, target, 1, 0, NO_CASTLE);
        return 1;
    }
    if (target == EMPTY || is_ghost(target)) {
        if (!promotes(list, mover, from, to, target) && !pos.captures_only)
            append(list, from, to, target, 0, 0, NO_CASTLE);
        return 1;
    }
    if (((target ^ mover) & 1) == 0)
        return 0;
    if (!promotes(list, mover, from, to, target))
        append(list, from, to, target, 0, 0, NO_CASTLE);
    return 0;
}

void generate_moves(Position& pos, MoveList& list) {
    if (!pos.captures_only) {
        if (pos.side_to_move == WHITE)
            Generator<true, false>{pos}.run(list, 0, 0);
        else
            Generator<false, false>{pos}.run(list, 0, 0);
        return;
    }
    SquareSet white = 0, black = 0;
    for (Square sq = A1; sq <= H8; ++sq) {
        if (is_piece(pos.board[sq]))
            (pos.board[sq] % 2 == 1 ? white : black) |= SQUARE_SETS.bit[sq];
    }
    generate_captures(pos, list, white | black, pos.side_to_move == WHITE ? black : white);
}

void generate_captures(Position& pos, MoveList& list, SquareSet occupied, SquareSet enemies) {
    if (pos.side_to_move == WHITE)
        Generator<true, true>{pos}.run(list, occupied, enemies);
    else
        Generator<false, true>{pos}.run(list, occupied, enemies);
}

} // namespace tarvik
