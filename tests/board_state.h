// The tests' shared support: one reset of the whole engine state for every fixture, a copy of
// every field of the position (to show that an operation left it exactly as it was), and small
// helpers to set up positions and find moves by their text.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/game_move.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/analysis.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/parse_move.h"
#include "engine/report.h"
#include "eval/tables.h"
#include "io/time_source.h"
#include "search/alpha_beta.h"
#include "search/think.h"

namespace tarvik_test {

using namespace tarvik;

// The state of a freshly started engine, for every fixture's SetUp: the initial position without
// book (game_move_count 21), the root ply, no set-up refusal, new-game clocks without "level",
// "sd" or "st", the protocol flags of a session that has not started, no search stopped.
inline void reset_engine_state() {
    set_initial_position(false);
    position_refused = false;
    game_result = GameResult::NONE;
    position.ply = 1;
    position.captures_only = 0;
    chess960 = false;
    reset_clocks();
    base_minutes = 0;
    fixed_move_seconds = 0;
    search_depth_limit = 0;
    xboard_mode = false;
    force_mode = false;
    engine_side = WHITE;
    protocol_version = 1;
    post_thinking = true;
    whisper_thinking = false;
    analysis_mode = false;
    clear_search_requests();
    init_piece_square_tables(position);
}

// The hooks of the engine's own xboard search: thinking output as posting asks, the input polled.
inline constexpr SearchHooks GAME_HOOKS{poll_input, report_xboard_best, report_xboard_iteration,
                                        clock_seconds};

// One search of the current position to `depth` plies with an allotment no search reaches, as
// the main loop starts it; the game's end it sees goes into game_result.
inline SearchResult search_to_depth(int depth) {
    constexpr double UNLIMITED_SECONDS = 1e9;
    begin_search();
    const SearchResult result =
        think({UNLIMITED_SECONDS, UNLIMITED_SECONDS, deepest_iteration(UNLIMITED_SECONDS, depth)},
              GAME_HOOKS);
    record_game_result(result);
    return result;
}

struct BoardState {
    std::array<Piece, BOARD_CELLS> cells{};
    std::array<std::uint8_t, MAX_PIECES + 1> squares{};
    int count = 0;
    std::array<std::uint8_t, BOARD_CELLS> slots{};
    std::array<int, BOARD_CELLS> touches{};
    int side = 0;
    Square white_king = 0;
    Square black_king = 0;
    int white_has_castled = 0;
    int black_has_castled = 0;
    int halfmoves = 0;
    Square ghost = 0;
};

inline BoardState capture_state() {
    BoardState s;
    std::memcpy(s.cells.data(), position.board, sizeof position.board);
    std::memcpy(s.squares.data(), position.piece_squares, sizeof position.piece_squares);
    s.count = position.piece_count;
    std::memcpy(s.slots.data(), position.square_slot, sizeof position.square_slot);
    std::memcpy(s.touches.data(), position.touch_count, sizeof position.touch_count);
    s.side = position.side_to_move;
    s.white_king = position.white_king_square;
    s.black_king = position.black_king_square;
    s.white_has_castled = position.white_castled;
    s.black_has_castled = position.black_castled;
    s.halfmoves = position.halfmove_clock;
    s.ghost = position.ghost_square;
    return s;
}

// The first field in which two states differ, as readable text; empty when they agree.
inline std::string first_difference(const BoardState& a, const BoardState& b) {
    std::ostringstream out;
    for (int sq = 0; sq < BOARD_CELLS; ++sq) {
        if (a.cells[sq] != b.cells[sq])
            out << "board[" << sq << "] " << int{a.cells[sq]} << " vs " << int{b.cells[sq]};
        else if (a.slots[sq] != b.slots[sq])
            out << "square_slot[" << sq << "] " << int{a.slots[sq]} << " vs " << int{b.slots[sq]};
        else if (a.touches[sq] != b.touches[sq])
            out << "touch_count[" << sq << "] " << a.touches[sq] << " vs " << b.touches[sq];
        else
            continue;
        return out.str();
    }
    for (int i = 1; i <= MAX_PIECES; ++i)
        if (a.squares[i] != b.squares[i]) {
            out << "piece_squares[" << i << "] " << int{a.squares[i]} << " vs "
                << int{b.squares[i]};
            return out.str();
        }
    auto scalar = [&](const char* name, int x, int y) {
        if (x != y && out.tellp() == 0)
            out << name << " " << x << " vs " << y;
    };
    scalar("piece_count", a.count, b.count);
    scalar("side_to_move", a.side, b.side);
    scalar("white_king_square", a.white_king, b.white_king);
    scalar("black_king_square", a.black_king, b.black_king);
    scalar("white_castled", a.white_has_castled, b.white_has_castled);
    scalar("black_castled", a.black_has_castled, b.black_has_castled);
    scalar("halfmove_clock", a.halfmoves, b.halfmoves);
    scalar("ghost_square", a.ghost, b.ghost);
    return out.str();
}

// A table of cases each of which starts from a freshly reset engine.
template <class Case> class FreshEngineCases : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { reset_engine_state(); }
};

// Sets up a FEN position on a fresh game; fails the test when it is refused.
inline void load_fen(const char* fen) {
    set_initial_position(false);
    ASSERT_TRUE(set_position_from_fen(fen)) << fen;
}

// Plays the game moves of `moves` (blank-separated coordinate texts) as the interface types them.
inline void play(const char* moves) {
    std::istringstream in(moves);
    for (std::string text; in >> text;) {
        Move move;
        ASSERT_EQ(parse_move(text.c_str(), move), 0) << text;
        play_game_move(move);
        position.side_to_move ^= 1;
    }
}

inline std::string text_of(const Move& move) {
    char text[MOVE_TEXT_LENGTH];
    format_move(move, text);
    return text;
}

inline MoveList generated(bool captures = false) {
    MoveList list;
    position.captures_only = captures ? 1 : 0;
    generate_moves(position, list);
    position.captures_only = 0;
    return list;
}

// The legal moves of side_to_move, in generation order; the position is unchanged.
inline std::vector<Move> legal_moves() {
    MoveList list = generated();
    std::vector<Move> legal;
    for (int i = 0; i < list.count; ++i) {
        make_move(position, list.moves[i]);
        if (move_is_legal(position, list.moves[i]))
            legal.push_back(list.moves[i]);
        unmake_move(position, list.moves[i]);
    }
    return legal;
}

inline std::vector<std::string> texts_of(const MoveList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i)
        texts.push_back(text_of(list.moves[i]));
    return texts;
}

// Index of the first generated move with this text and promotion code, or -1.
inline int find_move(const MoveList& list, const std::string& text, int promotion = 0) {
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        if (text_of(m).substr(0, 4) == text.substr(0, 4) && m.promotion == promotion)
            return i;
    }
    return -1;
}

// Names parameterised tests after the `name` field of their table row.
template <typename Case> std::string case_name(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

inline Square sq(const char* name) {
    return square_from_text(name[0], name[1]);
}

} // namespace tarvik_test
