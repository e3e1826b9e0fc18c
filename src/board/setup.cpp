// Set-up positions. A set-up has no history, so every square counts as touched except the
// king and rook squares of the castling rights a FEN record grants; a Chess960 record also sets
// the game's castlings from them.
#include "board/setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"

namespace tarvik {

namespace {

Square find_piece(const Position& pos, Piece piece, Square fallback) {
    for (Square sq = A1; sq <= H8; ++sq)
        if (pos.board[sq] == piece)
            return sq;
    return fallback;
}

int count_on_board(const Position& pos, bool (*wanted)(Piece)) {
    int count = 0;
    for (Square sq = A1; sq <= H8; ++sq)
        if (wanted(pos.board[sq]))
            ++count;
    return count;
}

bool read_placement(const char* placement, Piece* cells) {
    int rank = 7, file = 0;
    for (const char* c = placement; *c != 0; ++c) {
        if (*c == '/') {
            if (file != 8 || rank == 0)
                return false;
            --rank;
            file = 0;
        } else if (*c >= '1' && *c <= '8') {
            file += *c - '0';
            if (file > 8)
                return false;
        } else {
            Piece piece = piece_from_letter(*c);
            if (piece == EMPTY || file > 7)
                return false;
            cells[make_square(file++, rank)] = piece;
        }
    }
    return rank == 0 && file == 8;
}

// The letters of normal chess's rights, by castle kind, in Shredder style (the rook's file).
constexpr char FILE_RIGHTS[5] = {0, 'H', 'A', 'h', 'a'};

constexpr int short_kind(bool white) {
    return white ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
}

// The rook a Chess960 right names: K or Q the outermost one on that side of the king, a file letter
// the one on that file. 0 when there is none.
Square rook_of_right(const Position& pos, char letter, Square king, Piece rook) {
    const char upper = static_cast<char>(letter & ~0x20);
    if (upper == 'K' || upper == 'Q') {
        Square outermost = 0;
        const int step = upper == 'K' ? 1 : -1;
        for (Square sq = king + step; pos.board[sq] != OFF_BOARD; sq += step)
            if (pos.board[sq] == rook)
                outermost = sq;
        return outermost;
    }
    if (upper < 'A' || upper > 'H')
        return 0;
    const Square sq = make_square(upper - 'A', rank_of(king));
    return pos.board[sq] == rook && sq != king ? sq : 0;
}

// A Chess960 castling from `king`: the stretch of the rank its king and rook cross and land on
// runs from the first of their four squares to the last, as the targets are next to each other.
void place_castling(Castling& c, Square king) {
    c.king_from = king;
    c.clear_first = std::min(std::min(c.king_from, c.king_to), std::min(c.rook_from, c.rook_to));
    c.clear_last = std::max(std::max(c.king_from, c.king_to), std::max(c.rook_from, c.rook_to));
}

// Castling rights: the king and rook squares of each granted right keep a zero count. In normal
// chess a right whose king or rook is not at home is dropped; in Chess960 a right must name a rook
// on the king's rank, and a kind may be granted once.
bool read_castling(Position& pos, const char* rights) {
    if (std::strcmp(rights, "-") == 0)
        return true;
    bool granted[5] = {};
    for (const char* c = rights; *c != 0; ++c) {
        const bool white = *c >= 'A' && *c <= 'Z';
        if (!chess960) {
            const Castling* right = nullptr;
            for (int kind = CASTLE_WHITE_SHORT; kind <= CASTLE_BLACK_LONG; ++kind)
                if (CASTLINGS[kind].right == *c || FILE_RIGHTS[kind] == *c)
                    right = &CASTLINGS[kind];
            if (right == nullptr)
                return false;
            if (pos.board[right->king_from] == right->king &&
                pos.board[right->rook_from] == right->rook)
                pos.touch_count[right->king_from] = pos.touch_count[right->rook_from] = 0;
            continue;
        }
        const Square king = white ? pos.white_king_square : pos.black_king_square;
        if (rank_of(king) != (white ? 0 : 7))
            return false;
        const Square rook = rook_of_right(pos, *c, king, white ? W_ROOK : B_ROOK);
        if (rook == 0)
            return false;
        const int kind = short_kind(white) + (rook > king ? 0 : 1);
        if (granted[kind])
            return false;
        granted[kind] = true;
        pos.castlings[kind].rook_from = rook;
        for (int side_kind : {short_kind(white), short_kind(white) + 1})
            place_castling(pos.castlings[side_kind], king);
        pos.touch_count[king] = pos.touch_count[rook] = 0;
    }
    return true;
}

// The en-passant square is kept only when a pawn really just stepped over it.
void place_ghost(Position& pos, const char* square) {
    if (std::strlen(square) != 2 || square[0] < 'a' || square[0] > 'h')
        return;
    const Square sq = square_from_text(square[0], square[1]);
    if (pos.side_to_move == WHITE && square[1] == '6' && pos.board[sq] == EMPTY &&
        pos.board[sq - 12] == B_PAWN && pos.board[sq + 12] == EMPTY) {
        pos.board[sq] = B_GHOST;
        pos.ghost_square = sq;
    } else if (pos.side_to_move == BLACK && square[1] == '3' && pos.board[sq] == EMPTY &&
               pos.board[sq + 12] == W_PAWN && pos.board[sq - 12] == EMPTY) {
        pos.board[sq] = W_GHOST;
        pos.ghost_square = sq;
    }
}

// A ghost stays only in front of the pawn whose double step left it: an edit that removed or
// replaced that pawn must not leave an en-passant capture that takes away some other piece.
void keep_ghost_only_with_its_pawn(Position& pos) {
    auto check = [&pos](Square sq, Piece ghost, Piece pawn, int ahead) {
        if (pos.board[sq] != ghost)
            return;
        if (pos.board[sq + ahead] == pawn)
            pos.ghost_square = sq;
        else
            pos.board[sq] = EMPTY;
    };
    pos.ghost_square = 0;
    for (int file = 0; file < 8; ++file) {
        check(make_square(file, 2), W_GHOST, W_PAWN, 12);
        check(make_square(file, 5), B_GHOST, B_PAWN, -12);
    }
}

} // namespace

void finish_setup(Position& pos) {
    keep_ghost_only_with_its_pawn(pos);
    rebuild_piece_list(pos);
    std::memset(pos.touch_count, 1, sizeof pos.touch_count);
    pos.white_king_square = find_piece(pos, W_KING, E1);
    pos.black_king_square = find_piece(pos, B_KING, E8);
    std::memcpy(pos.castlings, CASTLINGS, sizeof pos.castlings);
}

void write_castling(const Position& pos, char* text) {
    char* out = text;
    for (int kind = CASTLE_WHITE_SHORT; kind <= CASTLE_BLACK_LONG; ++kind) {
        if (!has_castling_right(pos, kind))
            continue;
        const Castling& c = pos.castlings[kind];
        // The letter of the kind names the outermost rook; an inner one is named by its file.
        const int step = c.rook_from > c.king_from ? 1 : -1;
        bool outermost = true;
        for (Square sq = c.rook_from + step; pos.board[sq] != OFF_BOARD; sq += step)
            if (pos.board[sq] == c.rook)
                outermost = false;
        const char file = static_cast<char>((c.rook == W_ROOK ? 'A' : 'a') + file_of(c.rook_from));
        *out++ = outermost ? c.right : file;
    }
    if (out == text)
        *out++ = '-';
    *out = 0;
}

bool setup_is_playable(const Position& pos) {
    return count_on_board(pos, [](Piece p) { return p == W_KING; }) == 1 &&
           count_on_board(pos, [](Piece p) { return p == B_KING; }) == 1 &&
           count_on_board(pos, [](Piece p) { return is_piece(p); }) <= MAX_PIECES;
}

bool read_fen(Position& pos, const char* fen) {
    char placement[128], side[8], castling[16], en_passant[8];
    int halfmoves = 0;
    int fields = std::sscanf(fen, "%127s %7s %15s %7s %6d", placement, side, castling, en_passant,
                             &halfmoves);
    if (fields < 2 || (std::strcmp(side, "w") != 0 && std::strcmp(side, "b") != 0))
        return false;
    if (fields < 3)
        std::strcpy(castling, "-");
    if (fields < 4)
        std::strcpy(en_passant, "-");
    if (fields < 5 || halfmoves < 0)
        halfmoves = 0;

    Piece cells[BOARD_CELLS];
    std::memset(cells, OFF_BOARD, sizeof cells);
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            cells[make_square(file, rank)] = EMPTY;
    if (!read_placement(placement, cells))
        return false;

    // Try the new board; put the old one back if it cannot be played.
    Piece saved_board[BOARD_CELLS];
    int saved_touch[BOARD_CELLS];
    Castling saved_castlings[5];
    std::memcpy(saved_board, pos.board, sizeof pos.board);
    std::memcpy(saved_touch, pos.touch_count, sizeof pos.touch_count);
    std::memcpy(saved_castlings, pos.castlings, sizeof pos.castlings);
    const int saved_side = pos.side_to_move;
    const Square saved_kings[2] = {pos.white_king_square, pos.black_king_square};
    const Square saved_ghost = pos.ghost_square;

    std::memcpy(pos.board, cells, sizeof pos.board);
    pos.side_to_move = side[0] == 'w' ? WHITE : BLACK;
    bool playable = setup_is_playable(pos);
    if (playable) {
        finish_setup(pos);
        playable = read_castling(pos, castling);
        // The side that has just moved may not be left in check.
        pos.side_to_move ^= 1;
        playable = playable && !in_check(pos);
        pos.side_to_move ^= 1;
    }
    if (!playable) {
        std::memcpy(pos.board, saved_board, sizeof pos.board);
        std::memcpy(pos.touch_count, saved_touch, sizeof pos.touch_count);
        std::memcpy(pos.castlings, saved_castlings, sizeof pos.castlings);
        pos.side_to_move = saved_side;
        pos.white_king_square = saved_kings[0];
        pos.black_king_square = saved_kings[1];
        pos.ghost_square = saved_ghost;
        rebuild_piece_list(pos);
        return false;
    }
    pos.ghost_square = 0;
    place_ghost(pos, en_passant);
    pos.halfmove_clock = halfmoves;
    pos.white_castled = pos.black_castled = 0;
    return true;
}

bool set_position_from_fen(const char* fen) {
    if (!read_fen(position, fen))
        return false;
    game_move_count = NO_BOOK_MOVE_COUNT;
    position_count = 0;
    return true;
}

bool fen_is_playable(const char* fen) {
    Position trial = position;
    return read_fen(trial, fen);
}

} // namespace tarvik
