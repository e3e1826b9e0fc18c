// A game ply: the board, the halfmove clock, the move text for the book and the snapshot for
// repetition detection. Nothing is saved for taking the move back.
#include "board/game_move.h"

#include <cstring>
#include <initializer_list>

#include "board/notation.h"
#include "board/position.h"

namespace tarvik {

namespace {

// The move's castle byte, found from the game's castlings for a move that does not carry it.
int castle_of(const Move& move) {
    if (move.castle != NO_CASTLE)
        return move.castle;
    for (int kind = CASTLE_WHITE_SHORT; kind <= CASTLE_BLACK_LONG; ++kind) {
        const Castling& c = position.castlings[kind];
        if (move.from != c.king_from || position.board[c.king_from] != c.king)
            continue;
        // In Chess960 the rook must be on the square the move names: a king's step onto the
        // square its rook has left is no castling.
        if (!chess960 && move.to == c.king_to)
            return kind;
        if (chess960 && move.to == c.rook_from && position.board[c.rook_from] == c.rook)
            return kind + CASTLE_ON_ROOK;
    }
    return NO_CASTLE;
}

void record_move_text(const Move& move) {
    char text[MOVE_TEXT_LENGTH];
    format_move(move, text);
    if (game_move_count == 0)
        move_history_text[0] = 0;
    std::size_t used = std::strlen(move_history_text);
    if (used + std::strlen(text) < MOVE_TEXT_SIZE)
        std::strcpy(move_history_text + used, text);
}

void store_snapshot() {
    if (position_count < MAX_GAME_POSITIONS)
        std::memcpy(position_history[position_count++], position.board, sizeof position.board);
}

void shift(Square from, Square to, Piece piece) {
    position.board[to] = piece;
    position.board[from] = EMPTY;
    ++position.touch_count[to];
    ++position.touch_count[from];
}

} // namespace

void play_game_move(const Move& move) {
    const Square from = move.from, to = move.to;
    clear_ghost(position);
    const Piece piece = position.board[from];
    // A Chess960 castling names the square of its own rook, which it does not take.
    const int castle = castle_of(move);

    if (piece == W_PAWN || piece == B_PAWN ||
        (castle == NO_CASTLE && position.square_slot[to] != 0))
        position.halfmove_clock = 0;
    else
        ++position.halfmove_clock;

    if (game_move_count < BOOK_PLIES)
        record_move_text(move);
    ++game_move_count;

    if (castle != NO_CASTLE) {
        Move full = move;
        full.castle = static_cast<std::uint8_t>(castle);
        const CastleSquares c = castle_squares(full);
        position.board[c.king_from] = position.board[c.rook_from] = EMPTY;
        position.board[c.king_to] = c.king;
        position.board[c.rook_to] = c.rook;
        for (Square sq : {c.king_from, c.king_to, c.rook_from, c.rook_to})
            ++position.touch_count[sq];
        const bool white = c.king == W_KING;
        (white ? position.white_castled : position.black_castled) = 1;
        (white ? position.white_king_square : position.black_king_square) = c.king_to;
    } else if (move.en_passant) {
        const Square victim = position.side_to_move == WHITE ? to - 12 : to + 12;
        shift(from, to, piece);
        position.board[victim] = EMPTY;
        ++position.touch_count[victim];
    } else if ((piece == W_PAWN && rank_of(from) == 1 && to == from + 24) ||
               (piece == B_PAWN && rank_of(from) == 6 && to == from - 24)) {
        shift(from, to, piece);
        store_snapshot();
        position.ghost_square = piece == W_PAWN ? from + 12 : from - 12;
        position.board[position.ghost_square] = piece == W_PAWN ? W_GHOST : B_GHOST;
        rebuild_piece_list(position);
        return;
    } else if (move.promotion != 0) {
        shift(from, to, static_cast<Piece>(move.promotion));
    } else {
        if (piece == W_KING)
            position.white_king_square = to;
        else if (piece == B_KING)
            position.black_king_square = to;
        shift(from, to, piece);
    }
    rebuild_piece_list(position);
    store_snapshot();
}

} // namespace tarvik
