// The global position and game record, the initial position and the piece-list rebuild.
#include "board/position.h"

#include <cstring>

namespace tarvik {

Piece board[BOARD_CELLS];
std::uint8_t piece_squares[MAX_PIECES + 1];
int piece_count;
std::uint8_t side_slots[2][MAX_PIECES + 1];
std::uint8_t square_slot[BOARD_CELLS];
int touch_count[BOARD_CELLS];
int side_to_move = WHITE;
Square white_king_square = E1;
Square black_king_square = E8;
std::uint8_t white_castled;
std::uint8_t black_castled;
int halfmove_clock;
int halfmove_save[MAX_PLY];
int ply;
Square ghost_square;

int game_move_count;
char move_history_text[MOVE_TEXT_SIZE];
Snapshot position_history[MAX_GAME_POSITIONS];
int position_count;

long nodes;
int iteration_depth;

namespace {

constexpr Piece WHITE_BACK_RANK[8] = {W_ROOK, W_KNIGHT, W_BISHOP, W_QUEEN,
                                      W_KING, W_BISHOP, W_KNIGHT, W_ROOK};
constexpr Piece BLACK_BACK_RANK[8] = {B_ROOK, B_KNIGHT, B_BISHOP, B_QUEEN,
                                      B_KING, B_BISHOP, B_KNIGHT, B_ROOK};

} // namespace

void clear_board() {
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            board[make_square(file, rank)] = EMPTY;
}

void set_initial_position(bool with_book) {
    std::memset(board, OFF_BOARD, sizeof board);
    clear_board();
    for (int file = 0; file < 8; ++file) {
        board[make_square(file, 0)] = WHITE_BACK_RANK[file];
        board[make_square(file, 1)] = W_PAWN;
        board[make_square(file, 6)] = B_PAWN;
        board[make_square(file, 7)] = BLACK_BACK_RANK[file];
    }
    std::memset(touch_count, 0, sizeof touch_count);
    rebuild_piece_list();
    side_to_move = WHITE;
    game_move_count = with_book ? 0 : NO_BOOK_MOVE_COUNT;
    std::memset(position_history, 0, sizeof position_history);
    halfmove_clock = 0;
    position_count = 0;
    white_castled = 0;
    black_castled = 0;
    white_king_square = E1;
    black_king_square = E8;
    ghost_square = 0;
}

void rebuild_piece_list() {
    piece_count = 0;
    piece_squares[0] = 0;
    int side_count[2] = {0, 0};
    for (Square sq = A1; sq <= H8; ++sq) {
        if (is_piece(board[sq]) && piece_count < MAX_PIECES) {
            ++piece_count;
            square_slot[sq] = static_cast<std::uint8_t>(piece_count);
            piece_squares[piece_count] = static_cast<std::uint8_t>(sq);
            const int side = board[sq] & 1; // odd codes are White's
            side_slots[side][side_count[side]++] = static_cast<std::uint8_t>(piece_count);
        } else {
            square_slot[sq] = 0;
        }
    }
    side_slots[WHITE][side_count[WHITE]] = 0;
    side_slots[BLACK][side_count[BLACK]] = 0;
}

void save_position(PositionState& state) {
    std::memcpy(state.board, board, sizeof board);
    std::memcpy(state.piece_squares, piece_squares, sizeof piece_squares);
    state.piece_count = piece_count;
    std::memcpy(state.side_slots, side_slots, sizeof side_slots);
    std::memcpy(state.square_slot, square_slot, sizeof square_slot);
    std::memcpy(state.touch_count, touch_count, sizeof touch_count);
    state.side_to_move = side_to_move;
    state.white_king_square = white_king_square;
    state.black_king_square = black_king_square;
    state.white_castled = white_castled;
    state.black_castled = black_castled;
    state.halfmove_clock = halfmove_clock;
    state.ghost_square = ghost_square;
}

void restore_position(const PositionState& state) {
    std::memcpy(board, state.board, sizeof board);
    std::memcpy(piece_squares, state.piece_squares, sizeof piece_squares);
    piece_count = state.piece_count;
    std::memcpy(side_slots, state.side_slots, sizeof side_slots);
    std::memcpy(square_slot, state.square_slot, sizeof square_slot);
    std::memcpy(touch_count, state.touch_count, sizeof touch_count);
    side_to_move = state.side_to_move;
    white_king_square = state.white_king_square;
    black_king_square = state.black_king_square;
    white_castled = state.white_castled;
    black_castled = state.black_castled;
    halfmove_clock = state.halfmove_clock;
    ghost_square = state.ghost_square;
}

bool position_is_consistent() {
    int listed = 0;
    for (int i = 1; i <= piece_count; ++i) {
        Square sq = piece_squares[i];
        if (sq == 0)
            continue;
        if (!is_piece(board[sq]) || square_slot[sq] != i)
            return false;
        ++listed;
    }
    int on_board = 0;
    for (Square sq = 0; sq < BOARD_CELLS; ++sq) {
        int row = sq / 12, column = sq % 12;
        bool inside = row >= 2 && row <= 9 && column >= 2 && column <= 9;
        if (inside == (board[sq] == OFF_BOARD))
            return false;
        if (is_piece(board[sq])) {
            ++on_board;
            if (square_slot[sq] == 0 || piece_squares[square_slot[sq]] != sq)
                return false;
        }
    }
    return listed == on_board && board[white_king_square] == W_KING &&
           board[black_king_square] == B_KING;
}

} // namespace tarvik
