// Reading the opponent's move from its coordinate text, and writing the engine's.
#pragma once

#include "board/types.h"

namespace tarvik {

// True when `text` is a castling as xboard writes it in Chess960: "O-O" or "O-O-O".
bool is_xboard_castling(const char* text);
// The text of a move for the interface: its coordinates, but for a Chess960 castling in xboard
// "O-O" or "O-O-O". `text` has room for MOVE_TEXT_LENGTH characters.
void format_interface_move(const Move& move, char* text);

// True when `text` is the interface's text of a legal move of side_to_move (format_interface_move
// writes it); `move` is then that move as generated. The position is unchanged.
bool find_interface_move(const char* text, Move& move);
// 0 when `line` is exactly the text of a legal move of side_to_move (then `move` is that move as
// generated), or in a Chess960 xboard game "O-O" or "O-O-O" for a legal castling; 1 otherwise,
// after "Illegal move: LINE" when the line has the shape of a move. The position is left as it
// was.
int parse_move(const char* line, Move& move);

} // namespace tarvik
