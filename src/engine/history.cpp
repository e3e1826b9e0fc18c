// Taking back plies by replaying: the game's start is saved whole, so a take-back restores
// every part of the state (touch counts, ghosts, snapshots, book text) without unmake data.
#include "engine/history.h"

#include <cstring>

#include "board/game_move.h"
#include "board/position.h"
#include "engine/game.h"

namespace tarvik {

namespace {

// Everything play_game_move reads or writes, as it was at the start of the game.
struct GameStart {
    Position pos;
    int game_move_count;
    char move_history_text[MOVE_TEXT_SIZE];
    Snapshot position_history[MAX_GAME_POSITIONS];
    int position_count;
    GameResult game_result;
};

GameStart start;
Move plies[MAX_RECORDED_PLIES];
int ply_count;
bool overflowed; // more plies were played than can be kept: nothing can be taken back

GameStart saved_start;
Move saved_plies[MAX_RECORDED_PLIES];
int saved_ply_count;
bool saved_overflowed;

void restore_start() {
    position = start.pos;
    game_move_count = start.game_move_count;
    std::memcpy(move_history_text, start.move_history_text, sizeof move_history_text);
    std::memcpy(position_history, start.position_history, sizeof position_history);
    position_count = start.position_count;
    game_result = start.game_result;
    rebuild_piece_list(position);
}

} // namespace

void begin_game_history() {
    start.pos = position;
    start.game_move_count = game_move_count;
    std::memcpy(start.move_history_text, move_history_text, sizeof move_history_text);
    std::memcpy(start.position_history, position_history, sizeof position_history);
    start.position_count = position_count;
    start.game_result = game_result;
    ply_count = 0;
    overflowed = false;
}

const Snapshot& game_start_board() {
    return start.pos.board;
}

void play_recorded_move(const Move& move) {
    play_game_move(move);
    position.side_to_move ^= 1;
    if (ply_count < MAX_RECORDED_PLIES)
        plies[ply_count++] = move;
    else
        overflowed = true;
}

int recorded_plies() {
    return overflowed ? 0 : ply_count;
}

bool take_back_plies(int count) {
    if (count < 0 || count > recorded_plies())
        return false;
    const int keep = ply_count - count;
    restore_start();
    for (int i = 0; i < keep; ++i) {
        play_game_move(plies[i]);
        position.side_to_move ^= 1;
    }
    ply_count = keep;
    return true;
}

void save_game_history() {
    saved_start = start;
    std::memcpy(saved_plies, plies, sizeof plies);
    saved_ply_count = ply_count;
    saved_overflowed = overflowed;
}

void restore_saved_history() {
    start = saved_start;
    std::memcpy(plies, saved_plies, sizeof plies);
    ply_count = saved_ply_count;
    overflowed = false;
    take_back_plies(0);
    overflowed = saved_overflowed;
}

} // namespace tarvik
