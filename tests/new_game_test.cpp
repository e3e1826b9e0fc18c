// A new game: the initial position, its piece list and an empty game record, whatever state the
// last game left; and the piece list rebuilt from any board.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/position.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"

#include "board_state.h"

using namespace tarvik;
using tarvik_test::sq;

namespace {

// The board is 12 cells wide with a border around the playable squares, whose rows and columns run
// from 2 to 9. Cell 26 (a1) is row 2, column 2 and cell 117 (h8) is row 9, column 9, while cell 34
// is row 2, column 10 and so belongs to the border.
bool on_board(Square sq) {
    const int row = sq / 12, column = sq % 12;
    return row >= 2 && row <= 9 && column >= 2 && column <= 9;
}

// Leaves every part of the position and game record away from its new-game value.
void scramble_game() {
    // The pattern covers the border cells too, so new_game has to restore OFF_BOARD there and not
    // just fill the 64 squares.
    for (Square sq = 0; sq < BOARD_CELLS; ++sq)
        position.board[sq] = static_cast<Piece>(sq % 17);
    for (int& count : position.touch_count)
        count = 3;
    // The range from A1 to H8 takes in the border cells between the ranks, such as 34 to 37, so
    // stale slots have to be cleared there as well.
    for (Square sq = A1; sq <= H8; ++sq)
        position.square_slot[sq] = 7;
    position.piece_count = 5;
    position.side_to_move = BLACK;
    position.white_king_square = 40;
    position.black_king_square = 41;
    position.white_castled = position.black_castled = 1;
    position.halfmove_clock = 42;
    position_count = 9;
    position_history[3][50] = W_QUEEN;
    // The very last cell of the record catches a clear that ends before the array does.
    position_history[MAX_GAME_POSITIONS - 1][BOARD_CELLS - 1] = B_KING;
    game_move_count = 12;
    game_result = GameResult::BLACK_MATES;
    new_game_pending = true;
    post_thinking = false;
}

class NewGame : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        scramble_game();
    }
    // One test below switches book_loaded, which scramble_game does not touch, so it is put back
    // to false for the tests that follow.
    void TearDown() override { book_loaded = false; }
};

TEST_F(NewGame, SetsUpTheInitialPosition) {
    new_game();
    // Index 0 is rank 1, the reverse of FEN order, so the array index can be passed to make_square
    // as the rank.
    const char* const ranks[8] = {"RNBQKBNR", "PPPPPPPP", "........", "........",
                                  "........", "........", "pppppppp", "rnbqkbnr"};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            EXPECT_EQ(position.board[make_square(file, rank)], piece_from_letter(ranks[rank][file]))
                << "file " << file << " rank " << rank;
    for (Square sq = 0; sq < BOARD_CELLS; ++sq) {
        if (!on_board(sq)) {
            EXPECT_EQ(position.board[sq], OFF_BOARD) << "border cell " << sq;
        }
    }

    // The piece list in ascending square order.
    ASSERT_EQ(position.piece_count, 32);
    // The a-file cells of ranks 1, 2, 7 and 8: a7 is row 8, column 2, which gives 8 * 12 + 2 = 98.
    // Entries start at slot 1, so the third group begins at slot 1 + 8 * 2 = 17.
    const Square first_of_rank[4] = {26, 38, 98, 110};
    for (int group = 0; group < 4; ++group)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(position.piece_squares[1 + 8 * group + i], first_of_rank[group] + i);
    // The opposite direction: each occupied square's slot must lead back to that square. Slot 0
    // stands for "no piece here", which is why the list itself starts at 1.
    for (Square sq = 0; sq < BOARD_CELLS; ++sq) {
        if (is_piece(position.board[sq])) {
            EXPECT_EQ(position.piece_squares[position.square_slot[sq]], sq);
        } else {
            EXPECT_EQ(position.square_slot[sq], 0) << "square " << sq;
        }
    }
    EXPECT_EQ(position.square_slot[sq("e1")], 5);
    // The 24 pieces of ranks 1, 2 and 7 come first and e8 is the fifth square of its rank, hence
    // 24 + 5 = 29.
    EXPECT_EQ(position.square_slot[sq("e8")], 29);

    for (int count : position.touch_count)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(position.side_to_move, WHITE);
    EXPECT_EQ(position.white_king_square, 30);
    EXPECT_EQ(position.black_king_square, 114);
    EXPECT_EQ(position.white_castled, 0);
    EXPECT_EQ(position.black_castled, 0);
    EXPECT_EQ(position.halfmove_clock, 0);
    EXPECT_EQ(position_count, 0);
    for (const Snapshot& snapshot : position_history)
        for (Piece cell : snapshot)
            ASSERT_EQ(cell, 0);
    EXPECT_EQ(game_result, GameResult::NONE);
    EXPECT_FALSE(new_game_pending);
    EXPECT_TRUE(post_thinking);
    EXPECT_TRUE(position_is_consistent(position));
}

TEST_F(NewGame, BookDecidesTheFirstPlyCount) {
    for (bool book : {true, false}) {
        SCOPED_TRACE(book ? "with book" : "without book");
        // Scrambling again sets game_move_count back to 12, so the second pass cannot succeed on a
        // value left by the first.
        scramble_game();
        book_loaded = book;
        new_game();
        EXPECT_EQ(game_move_count, book ? 0 : NO_BOOK_MOVE_COUNT);
    }
}

TEST_F(NewGame, LeavesTheProtocolFlagsAndBaseTime) {
    std::strcpy(move_history_text, "e2e4e7e5");
    force_mode = true;
    whisper_thinking = true;
    xboard_mode = true;
    engine_side = BLACK;
    base_minutes = 7.5;
    new_game();
    EXPECT_STREQ(move_history_text, "e2e4e7e5");
    EXPECT_TRUE(force_mode);
    EXPECT_TRUE(whisper_thinking);
    EXPECT_TRUE(xboard_mode);
    EXPECT_EQ(engine_side, BLACK);
    EXPECT_DOUBLE_EQ(base_minutes, 7.5);
}

class PieceList : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        new_game();
        // Only the board contents are wanted empty. The king squares stay at 30 and 114 from
        // new_game, which the first test below relies on.
        clear_board(position);
    }
};

TEST_F(PieceList, ListsPiecesOnlyInSquareOrder) {
    // Placed out of order; ghosts and empty squares are not pieces.
    position.board[sq("h8")] = B_ROOK;
    // The king stands on a1 while white_king_square still says 30 (e1), so a rebuild that also
    // updated the king squares would be noticed.
    position.board[sq("a1")] = W_KING;
    position.board[sq("e4")] = W_PAWN;
    position.board[sq("e3")] = W_GHOST;
    position.board[sq("d6")] = B_GHOST;
    position.board[sq("c7")] = B_KING;
    position.touch_count[sq("a1")] = 4;
    rebuild_piece_list(position);
    ASSERT_EQ(position.piece_count, 4);
    // Slot 0 is not an entry, so the copy starts at slot 1. In cell numbers the expected order is
    // 26, 66, 100, 117.
    const std::vector<Square> listed(position.piece_squares + 1,
                                     position.piece_squares + 1 + position.piece_count);
    EXPECT_EQ(listed, (std::vector<Square>{sq("a1"), sq("e4"), sq("c7"), sq("h8")}));
    EXPECT_EQ(position.square_slot[sq("e3")], 0);
    EXPECT_EQ(position.square_slot[sq("d6")], 0);
    EXPECT_EQ(position.square_slot[sq("c7")], 3);
    // The king squares and touch counts are left as they were.
    EXPECT_EQ(position.white_king_square, 30);
    EXPECT_EQ(position.black_king_square, 114);
    EXPECT_EQ(position.touch_count[sq("a1")], 4);
    for (Square sq = 0; sq < BOARD_CELLS; ++sq) {
        if (!on_board(sq)) {
            EXPECT_EQ(position.square_slot[sq], 0);
        }
    }
}

TEST_F(PieceList, KeepsToItsCapacity) {
    // 40 pieces: the list holds the first 32 in square order and nothing past its end.
    for (int i = 0; i < 40; ++i)
        position.board[make_square(i % 8, i / 8)] = i % 2 ? B_KNIGHT : W_KNIGHT;
    // The piece with i = 31 stands on h4 and takes slot 32, the last one. The next, on a5, finds
    // the list full and must keep slot 0, the same value as an empty square.
    rebuild_piece_list(position);
    EXPECT_EQ(position.piece_count, MAX_PIECES);
    EXPECT_EQ(position.piece_squares[MAX_PIECES], make_square(7, 3));
    EXPECT_EQ(position.square_slot[make_square(0, 4)], 0);
}

} // namespace
