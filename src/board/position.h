// The position a move changes, the game's own position and record, and the operations that set
// them up.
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

// Everything a move changes: the board, the piece list, the side to move, the castling and
// en-passant state and the per-ply saves that take a move back. The classic engine plays on the
// one `position` below; each modern search thread searches a copy of its own.
struct Position {
    Piece board[BOARD_CELLS]; // cell contents; written by the rules operations
    // Entry 1..piece_count: the square of a listed piece (0 once captured).
    std::uint8_t piece_squares[MAX_PIECES + 1];
    int piece_count; // entries in use; set by rebuild_piece_list
    // Per side (WHITE, BLACK) the entries of its pieces, ascending and 0-terminated; set by
    // rebuild_piece_list. An entry's colour never changes (a promotion keeps it).
    std::uint8_t side_slots[2][MAX_PIECES + 1];
    std::uint8_t square_slot[BOARD_CELLS]; // piece-list entry of the piece on each square, or 0
    int touch_count[BOARD_CELLS];          // moves that left or reached each square; 0 = untouched
    int side_to_move;                      // WHITE (1) or BLACK (0)
    Square white_king_square;              // written only by king moves, new game and set-ups
    Square black_king_square;
    std::uint8_t white_castled; // 1 once White castled, in the game or the search line
    std::uint8_t black_castled;
    int halfmove_clock;         // plies since the last pawn move or capture
    int halfmove_save[MAX_PLY]; // halfmove_clock before the move made at each ply
    Square ghost_square;        // the square that may hold the en-passant ghost, or 0
    Square ghost_save[MAX_PLY]; // ghost square cleared by the move made at each ply, or 0
    int ply;                    // distance from the search root (root = 1)
    std::uint8_t captures_only; // set by quiescence: the generator records only captures
    // By castle kind, this game's castlings: normal chess's, or a Chess960 set-up's king and rook
    // squares. Written by the initial position and the set-ups; a right is held by the squares'
    // touch counts.
    Castling castlings[5];
};

// --- The game ---
// Chess960 rules: castling moves name the rook's square (castle kind plus CASTLE_ON_ROOK) and FEN
// records give castling rights by rook file. Set by the engine from the variant, between searches.
extern bool chess960;
extern Position position;   // the game's position, which the classic search searches in place
extern int game_move_count; // game plies since new game (from 0, or 21 without book)
extern char move_history_text[MOVE_TEXT_SIZE];        // coordinate texts of the first 20 plies
extern Snapshot position_history[MAX_GAME_POSITIONS]; // the board after each game ply
extern int position_count;                            // snapshots stored; stops growing when full

// --- Operations ---
// Sets up the initial position in `position` and an empty game record (everything of a new game
// but clocks and protocol flags); game_move_count starts at 0 with a book, at 21 without.
void set_initial_position(bool with_book);
// Puts the initial position, untouched, in `pos`, with normal chess's castlings; its ply and
// per-ply saves are left as they are.
void set_start_position(Position& pos);
// Recomputes piece_squares, piece_count and square_slot from the board, in ascending square
// order. Pieces beyond the 32nd are not listed (set-ups with more are refused before play).
void rebuild_piece_list(Position& pos);
// Turns the en-passant ghost, if any, back into an empty square.
inline void clear_ghost(Position& pos) {
    if (is_ghost(pos.board[pos.ghost_square]))
        pos.board[pos.ghost_square] = EMPTY;
    pos.ghost_square = 0;
}
// True when the castling of this kind keeps its right: its king and rook on their first squares,
// neither of them ever moved.
inline bool has_castling_right(const Position& pos, int kind) {
    const Castling& c = pos.castlings[kind];
    return pos.touch_count[c.king_from] == 0 && pos.touch_count[c.rook_from] == 0 &&
           pos.board[c.king_from] == c.king && pos.board[c.rook_from] == c.rook;
}
// Every one of the 64 playing squares becomes EMPTY; the border stays OFF_BOARD.
void clear_board(Position& pos);
// Recomputes the derived state (piece list, king squares) and returns true when it agrees with
// the stored state; for tests after make/unmake pairs and perft runs.
bool position_is_consistent(const Position& pos);

} // namespace tarvik
