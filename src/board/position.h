// The one position and game record the whole engine works on, and the operations that set them up.
#pragma once

#include "board/types.h"

namespace tarvik {

// Capacities of the game record and of the per-ply save array.
constexpr int MAX_PIECES = 32;
constexpr int MAX_GAME_POSITIONS = 2048; // snapshots: room for the longest games GUIs send
constexpr int MOVE_TEXT_SIZE = 88;       // characters of move_history_text, terminator included
constexpr int BOOK_PLIES = 20;           // plies whose text is recorded for the book
constexpr int NO_BOOK_MOVE_COUNT = 21;   // game_move_count start that keeps the book out
constexpr int MAX_PLY = 100;             // rows of every per-ply table
// The count every square gets in a set-up position: every byte 1, so no castling rights.
constexpr int SETUP_TOUCH_COUNT = 0x01010101;

using Snapshot = Piece[BOARD_CELLS];

// --- Position ---
extern Piece board[BOARD_CELLS]; // cell contents; written by the rules operations
// Entry 1..piece_count: the square of a listed piece (0 once captured).
extern std::uint8_t piece_squares[MAX_PIECES + 1];
extern int piece_count; // entries in use; set by rebuild_piece_list
// Per side (WHITE, BLACK) the entries of its pieces, ascending and 0-terminated; set by
// rebuild_piece_list. An entry's colour never changes (a promotion keeps it).
extern std::uint8_t side_slots[2][MAX_PIECES + 1];
extern std::uint8_t square_slot[BOARD_CELLS]; // piece-list entry of the piece on each square, or 0
extern int touch_count[BOARD_CELLS]; // moves that left or reached each square; 0 = untouched
extern int side_to_move;             // WHITE (1) or BLACK (0)
extern Square white_king_square;     // written only by king moves, new game and set-ups
extern Square black_king_square;
extern std::uint8_t white_castled; // 1 once White castled, in the game or the search line
extern std::uint8_t black_castled;
extern int halfmove_clock;         // plies since the last pawn move or capture
extern int halfmove_save[MAX_PLY]; // halfmove_clock before the move made at each ply
extern int ply;                    // distance from the search root (root = 1)
extern Square ghost_square;        // the square that may hold the en-passant ghost, or 0

// --- Game record ---
extern int game_move_count; // game plies since new game (from 0, or 21 without book)
extern char move_history_text[MOVE_TEXT_SIZE];        // coordinate texts of the first 20 plies
extern Snapshot position_history[MAX_GAME_POSITIONS]; // the board after each game ply
extern int position_count;                            // snapshots stored; stops growing when full

// --- Search-wide scalars ---
extern long nodes;          // positions searched in the current search
extern int iteration_depth; // depth of the current iteration

// Everything of the position above, as a trial set-up or a take-back saves it to put it back.
struct PositionState {
    Snapshot board;
    std::uint8_t piece_squares[MAX_PIECES + 1];
    int piece_count;
    std::uint8_t side_slots[2][MAX_PIECES + 1];
    std::uint8_t square_slot[BOARD_CELLS];
    int touch_count[BOARD_CELLS];
    int side_to_move;
    Square white_king_square, black_king_square;
    std::uint8_t white_castled, black_castled;
    int halfmove_clock;
    Square ghost_square;
};

// --- Operations ---
// Copies the position (not the game record) into `state`.
void save_position(PositionState& state);
// Puts a position saved by save_position back.
void restore_position(const PositionState& state);
// Sets up the initial position and an empty game record (everything of a new game but clocks
// and protocol flags); game_move_count starts at 0 with a book, at 21 without.
void set_initial_position(bool with_book);
// Recomputes piece_squares, piece_count and square_slot from board, in ascending square order.
// Pieces beyond the 32nd are not listed (set-ups with more are refused before play).
void rebuild_piece_list();
// Turns the en-passant ghost, if any, back into an empty square.
inline void clear_ghost() {
    if (is_ghost(board[ghost_square]))
        board[ghost_square] = EMPTY;
    ghost_square = 0;
}
// Every one of the 64 playing squares becomes EMPTY; the border stays OFF_BOARD.
void clear_board();
// Recomputes the derived state (piece list, king squares) and returns true when it agrees with
// the stored state; for tests after make/unmake pairs and perft runs.
bool position_is_consistent();

} // namespace tarvik
