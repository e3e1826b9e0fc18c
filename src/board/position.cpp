// The game's position and record, the initial position and the piece-list rebuild.
#include "board/position.h"

#include <cstring>

namespace tarvik {

bool chess960;
Position position;
int game_move_count;
char move_history_text[MOVE_TEXT_SIZE];
Snapshot position_history[MAX_GAME_POSITIONS];
int position_count;

namespace {

constexpr Piece WHITE_BACK_RANK[8] = {W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN,
                                      W_KING, W_BISHOP, W_KNIGHT, W_ROOK};
constexpr Piece BLACK_BACK_RANK[8] = {B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN,
                                      B_KING, B_BISHOP, B_KNIGHT, B_ROOK};

} // namespace

void clear_board(Position& pos) {
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            pos.board[make_square(file, rank)] = EMPTY;
}

void set_start_position(Position& pos) {
    std::memset(pos.board, OFF_BOARD, sizeof pos.board);
    clear_board(pos);
    for (int file = 0; file < 8; ++file) {
        pos.board[make_square(file, 0)] = WHITE_BACK_RANK[file];
        pos.board[make_square(file, 1)] = W_PAWN;
        pos.board[make_square(file, 6)] = B_PAWN;
        pos.board[make_square(file, 7)] = BLACK_BACK_RANK[file];
    }
    std::memset(pos.touch_count, 0, sizeof pos.touch_count);
    rebuild_piece_list(pos);
    pos.side_to_move = WHITE;
    pos.halfmove_clock = 0;
    pos.white_castled = 0;
    pos.black_castled = 0;
    pos.white_king_square = E1;
    pos.black_king_square = E8;
    pos.ghost_square = 0;
    std::memcpy(pos.castlings, CASTLINGS, sizeof pos.castlings);
}

void set_initial_position(bool with_book) {
    set_start_position(position);
    game_move_count = with_book ? 0 : NO_BOOK_MOVE_COUNT;
    std::memset(position_history, 0, sizeof position_history);
    position_count = 0;
}

void rebuild_piece_list(Position& pos) {
    pos.piece_count = 0;
    pos.piece_squares[0] = 0;
    int side_count[2] = {0, 0};
    for (Square sq = A1; sq <= H8; ++sq) {
        if (is_piece(pos.board[sq]) && pos.piece_count < MAX_PIECES) {
            ++pos.piece_count;
            pos.square_slot[sq] = static_cast<std::uint8_t>(pos.piece_count);
            pos.piece_squares[pos.piece_count] = static_cast<std::uint8_t>(sq);
            const int side = pos.board[sq] & 1; // odd codes are White's
            pos.side_slots[side][side_count[side]++] = static_cast<std::uint8_t>(pos.piece_count);
        } else {
            pos.square_slot[sq] = 0;
        }
    }
    pos.side_slots[WHITE][side_count[WHITE]] = 0;
    pos.side_slots[BLACK][side_count[BLACK]] = 0;
}

bool position_is_consistent(const Position& pos) {
    int listed = 0;
    for (int i = 1; i <= pos.piece_count; ++i) {
        Square sq = pos.piece_squares[i];
        if (sq == 0)
            continue;
        if (!is_piece(pos.board[sq]) || pos.square_slot[sq] != i)
            return false;
        ++listed;
    }
    int on_board = 0;
    for (Square sq = 0; sq < BOARD_CELLS; ++sq) {
        int row = sq / 12, column = sq % 12;
        bool inside = row >= 2 && row <= 9 && column >= 2 && column <= 9;
        if (inside == (pos.board[sq] == OFF_BOARD))
            return false;
        if (is_piece(pos.board[sq])) {
            ++on_board;
            if (pos.square_slot[sq] == 0 || pos.piece_squares[pos.square_slot[sq]] != sq)
                return false;
        }
    }
    return listed == on_board && pos.board[pos.white_king_square] == W_KING &&
           pos.board[pos.black_king_square] == B_KING;
}

} // namespace tarvik
