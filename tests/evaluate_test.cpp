// The static evaluation and the phase tables: worked values, each term on its own, and the whole
// sum against a plain board scan on positions reached by random legal moves.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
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
#include "board_state.h"
#include "engine/developer.h"
#include "engine/game.h"
#include "engine/parse_move.h"
#include "eval/evaluate.h"
#include "eval/line_sums.h"
#include "eval/tables.h"

using namespace tarvik;
using tarvik_test::legal_moves;
using tarvik_test::play;
using tarvik_test::sq;

namespace {

// Loads a FEN and then refills the piece-square tables from it. The order matters: the tables and
// the middlegame flag are globals chosen by the pieces on the board, so without the second step a
// case would be scored with the phase of the previous one.
void set_fen(const char* fen) {
    tarvik_test::load_fen(fen);
    init_piece_square_tables(position);
}

// Reaches a position by real moves from the initial array, so squares that no move has used keep a
// touch count of zero. The queen, shelter and blocked-centre terms depend on that, and a FEN
// set-up cannot show it. The tables are installed last, to fit the final position.
void new_game_after(const char* moves) {
    set_initial_position(true);
    play(moves);
    init_piece_square_tables(position);
}

// Gives the separate terms for the current global position. They are counted as White minus Black
// whoever is to move, so a penalty for Black shows up as a positive number.
EvalTerms terms() {
    EvalTerms t;
    evaluate_terms(position, t);
    return t;
}

// The position, the phase flag and the tables are shared by all tests, so each test starts from a
// reset engine and the initial array.
class EvaluateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        set_initial_position(true);
    }
};

TEST_F(EvaluateTest, InitialPositionIsLevelForEitherSide) {
    EXPECT_EQ(evaluate(position), 0);
    position.side_to_move = BLACK;
    EXPECT_EQ(evaluate(position), 0);
}

TEST_F(EvaluateTest, WorkedValues) {
    new_game_after("e2e4");
    // White's total is +8, and with Black to move evaluate returns it negated.
    EXPECT_EQ(evaluate(position), -8) << "only the e-pawn's table value changes, seen by Black";

    struct Case {
        const char* fen;
        // Counted for the side to move. The last two cases hold the same pieces, so only the sign
        // differs: 140 - 30 + 135 + 15 + 5 = 265 for White, -265 for Black.
        int expected;
    } cases[] = {
        // Rook on the seventh and on an open file: 521; the black king's table adds 5.
        {"7k/3R4/8/8/8/8/8/4K3 w - - 0 1", 526},
        // Pawn 100 + 40, isolated on a file without black pawns -30, passed 3 * 40 + 15, but
        // not the 30 of a supported passed pawn; the kings add 15 and 5.
        {"k7/4P3/8/8/4K3/8/8/8 w - - 0 1", 265},
        {"k7/4P3/8/8/4K3/8/8/8 b - - 0 1", -265},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(evaluate(position), c.expected) << c.fen;
    }
}

TEST_F(EvaluateTest, PawnStructure) {
    struct Case {
        const char* fen;
        // Structure terms only, without the pawn's 100 and its own table value. In the notes v is
        // that table value: the supported passed pawn on e5 gives 3 x 24 + 15 + 30 = 117.
        int pawns;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", -15,
         "a-pawn isolated by the guard file, on an open file, passed but not supported"},
        {"4k3/8/8/8/8/8/6PP/4K3 w - - 0 1", 90, "g- and h-pawn support each other: 2 x 45"},
        {"4k3/1pp5/8/8/2P5/2P5/1PP5/4K3 w - - 0 1", -18, "three pawns on one file cost 6 each"},
        {"4k3/8/8/8/8/7p/8/4K3 w - - 0 1", -9,
         "black h-pawn: isolated +30, passed -(3 x 8 + 15), no support term"},
        {"4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1", 210, "passed e5 (v 24) 117 and d4 (v 16) 93"},
        {"4k3/8/8/4P3/3p4/8/8/K7 w - - 0 1", 0,
         "an enemy pawn behind on the next file stops a passed pawn: both isolated only"},
        {"rnbqkbnr/8/8/4P3/8/8/8/RNBQKBNR w - - 0 1", 21,
         "middle game: passed e5 with v 12 gains 51, isolated on an open file loses 30"},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(terms().pawns, c.pawns) << c.fen << ": " << c.why;
    }
}

TEST_F(EvaluateTest, Rooks) {
    struct Case {
        const char* fen;
        // File and seventh-rank bonuses without the rook's 500, White minus Black. The last case
        // is -(10 + 11) = -21.
        int rooks;
    } cases[] = {
        {"4k3/3p4/8/8/8/8/8/R3K3 w - - 0 1", 11}, // open file
        {"4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", 8},   // only own pawns missing
        {"4k3/p7/8/8/8/8/P7/R3K3 w - - 0 1", 0},  // own pawn on the file
        {"4k3/R7/8/8/8/8/P7/4K3 w - - 0 1", 10},  // seventh rank, own pawn on the file
        {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", -21},  // black rook on the second rank, open file
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(terms().rooks, c.rooks) << c.fen;
    }
}

TEST_F(EvaluateTest, EarlyQueen) {
    struct Case {
        const char* moves;
        // Minus 7 for a white queen away from d1 while at least one of b1, c1, f1 and g1 is
        // untouched, plus 7 for the mirrored black case. The two long lines differ only in c1d2,
        // which touches the last of the four squares and lifts the penalty.
        int queens;
    } cases[] = {
        {"e2e4 e7e5 d1h5", -7},
        {"e2e4 e7e5 d1h5 b8c6 h5d1", 0}, // back on d1
        {"e2e4 e7e5 b1c3 d8h4", 7},
        // Once b1, c1, f1 and g1 have all been left, the queen may roam.
        {"e2e4 e7e5 d1h5 b8c6 g1f3 g8f6 h5h4 f8c5 b1c3 e8g8 f1c4 d7d6 d2d3 h7h6", -7},
        {"e2e4 e7e5 d1h5 b8c6 g1f3 g8f6 h5h4 f8c5 b1c3 e8g8 f1c4 d7d6 d2d3 h7h6 c1d2", 0},
    };
    for (const Case& c : cases) {
        new_game_after(c.moves);
        EXPECT_EQ(terms().queens, c.queens) << c.moves;
    }
    // In a set-up position every square counts as touched.
    set_fen("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
    // The queen stands on a1, not d1, so only the touched minor-piece squares keep this at zero.
    EXPECT_EQ(terms().queens, 0);
}

TEST_F(EvaluateTest, CastledKingShelter) {
    struct Case {
        const char* moves;
        // White minus Black: 30 for having castled, less the shelter costs, less 7 for each file
        // on or beside the king without an own pawn. With h2h3 and g2g4 played it is 30 - 3 - (4 +
        // 8) = 15.
        int king_safety;
    } cases[] = {
        // Castled behind untouched f2, g2, h2: an untouched shelter square costs nothing.
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1", 30},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 h2h3", 27},           // h-pawn one step: 3
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 h2h4", 21},           // two steps: 3 + 6
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 h2h3 d7d6 g2g4", 15}, // g-pawn two: 4 + 8
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 e8g8", 0},       // both castled
    };
    for (const Case& c : cases) {
        new_game_after(c.moves);
        // The term exists only in the middle game, so this makes sure that an expected 0 comes
        // from the two sides cancelling and not from the phase.
        EXPECT_TRUE(middlegame);
        EXPECT_EQ(terms().king_safety, c.king_safety) << c.moves;
    }
}

TEST_F(EvaluateTest, ShelterAndCoverInSetUpPositions) {
    // Every shelter square counts as touched: each costs a, and b where the own pawn is not
    // one rank further.
    set_fen("rn2k2r/pppppppp/8/8/8/8/PPPPPPPP/RN2K2R w KQkq - 0 1");
    // Castling has to be played, because the move sets the castled flag that switches on the bonus
    // and the shelter costs.
    play("e1g1");
    // The f-, g- and h-pawns still stand on the second rank, so each square pays both parts: 3 +
    // 6, 4 + 8 and 3 + 6, which uses up the whole bonus.
    EXPECT_EQ(terms().king_safety, 30 - 9 - 12 - 9);
    set_fen("rn2k2r/pppppppp/8/8/8/6P1/PPPPPP1P/RN2K2R w KQkq - 0 1");
    play("e1g1");
    // With the pawn on g3 the g-file pays only its first part, 4 instead of 12, and the result is
    // 8.
    EXPECT_EQ(terms().king_safety, 30 - 9 - 4 - 9);
    // A king on the a-file always misses a covering pawn on the file beyond the edge.
    set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/KNBQ1BNR w - - 0 1");
    // Neither side has castled, so there is no bonus or shelter cost. The a- and b-pawns cover the
    // king, and the 7 comes from the file left of the a-file.
    EXPECT_EQ(terms().king_safety, -7);
}

TEST_F(EvaluateTest, KingWingTermsNeedKingsThreeFilesApart) {
    struct Case {
        const char* fen;
        // White minus Black: what endangers the white king is negative, what endangers the black
        // king positive.
        int king_wing;
        const char* why;
    } cases[] = {
        {"rnbqkbnr/pppppp2/8/8/6p1/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", 0, "g1 and e8: 2 files"},
        {"rnbkqbnr/pppppp2/8/8/6p1/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", -12,
         "g1 and d8: pawn on g4 -8, no black h-pawn -4"},
        {"rnbkqbnr/pppppp2/8/8/7p/6p1/PPPPPP1P/RNBQ1RK1 w - - 0 1", -19,
         "storm pawns on g3 (-11) and h4 (-8)"},
        {"rnbqk1nr/pppppppp/8/8/8/8/PPKPPPPP/3R1BNR w - - 0 1", 0, "c2 and e8: 2 files"},
        {"rnbq1knr/pppppppp/8/8/8/8/PPKPPPPP/3R1BNR w - - 0 1", -8,
         "c2 and f8: white king off its first rank"},
        {"rnbq1rk1/ppppp1pp/8/5P2/8/8/PPPPP1PP/2KR1BNR w - - 0 1", 8,
         "c1 and g8: white pawn on f5 against the black king"},
        {"rnbq1bnr/ppkppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w - - 0 1", 8,
         "g1 and c7: black king off its eighth rank"},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        // Outside the middle game the term is zero, so the cases that expect 0 would pass for the
        // wrong reason without this check.
        EXPECT_TRUE(middlegame) << c.fen;
        EXPECT_EQ(terms().king_wing, c.king_wing) << c.fen << ": " << c.why;
    }
    // A pawn on g4 storms only when the g7 pawn has left home.
    set_fen("rnbkqbnr/pppppp2/8/8/6p1/8/PPPPPPPP/RNBQ1RK1 w - - 0 1");
    // Set after set_fen, which would overwrite it. It makes g7 look as if its pawn had never
    // moved.
    position.touch_count[sq("g7")] = 0;
    // The same position gave -12 above. The 8 for the pawn on g4 drops out and the 4 for the
    // missing black h-pawn stays.
    EXPECT_EQ(terms().king_wing, -4);
    // In the endgame there are no king-wing terms at all.
    set_fen("3k4/6p1/8/8/8/8/8/6K1 w - - 0 1");
    EXPECT_FALSE(middlegame);
    EXPECT_EQ(terms().king_wing, 0);
    EXPECT_EQ(terms().king_safety, 0);
}

TEST_F(EvaluateTest, BlockedCentrePawns) {
    struct Case {
        const char* moves;
        // The term compares touch counts, not what stands on the squares now: 8 against a side
        // whose d- or e-pawn square is untouched while the square in front of it has been touched.
        int blocked_centre;
    } cases[] = {
        {"e2e4 e7e5 f1d3", -8},          // d2 at home, the bishop stood on d3
        {"d2d4 d7d5 g1f3 c8e6", 8},      // e7 at home, the bishop stood on e6
        {"e2e4 e7e6 d2d4 d7d5 f1d3", 0}, // the d-pawn had left before the bishop came
    };
    for (const Case& c : cases) {
        new_game_after(c.moves);
        EXPECT_EQ(terms().blocked_centre, c.blocked_centre) << c.moves;
    }
}

TEST_F(EvaluateTest, PhaseSelection) {
    struct Case {
        const char* fen;
        // The middle game needs at least seven pieces other than pawns, both kings included. The
        // cases sit on either side of that limit.
        bool middle;
    } cases[] = {
        {"3rk1n1/8/8/8/8/8/8/3QK2R w - - 0 1", false},               // 6 pieces with the kings
        {"3rk1n1/pppppppp/8/8/8/8/PPPPPPPP/3QK2R w - - 0 1", false}, // pawns do not count
        {"3rk1n1/8/8/8/8/8/8/2BQK2R w - - 0 1", true},               // 7
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(middlegame, c.middle) << c.fen;
    }

    set_initial_position(true);
    init_piece_square_tables(position);
    EXPECT_TRUE(middlegame);
    EXPECT_EQ(white_pawn_table[sq("e4")], 8);
    EXPECT_EQ(black_pawn_table[sq("e5")], 8);
    EXPECT_EQ(white_king_table[sq("g1")], 10);
    EXPECT_EQ(black_king_table[sq("g8")], 10);
    // Black's table values are subtracted from White's total, so this negative entry counts 70 in
    // White's favour.
    EXPECT_EQ(black_king_table[sq("e1")], -70);

    set_fen("8/8/8/8/4K3/8/8/k7 w - - 0 1");
    EXPECT_FALSE(middlegame);
    EXPECT_EQ(white_pawn_table[sq("e7")], 40);
    EXPECT_EQ(black_pawn_table[sq("d2")], 40);
    for (const char* s : {"e4", "d5"}) {
        EXPECT_EQ(white_king_table[sq(s)], 15) << s;
        EXPECT_EQ(black_king_table[sq(s)], 15) << s;
    }
    for (int cell = 0; cell < BOARD_CELLS; ++cell) {
        // The board is addressed in rows of 12 cells, and the playing squares take rows and
        // columns 2 to 9. So a1 is cell 26 and e4 is cell 5 x 12 + 6 = 66.
        const bool inside = cell / 12 >= 2 && cell / 12 <= 9 && cell % 12 >= 2 && cell % 12 <= 9;
        if (inside)
            continue;
        // The bitwise OR is zero only if all four entries are zero, whereas in a sum a positive
        // and a negative entry could cancel out.
        EXPECT_EQ(white_pawn_table[cell] | black_king_table[cell] | knight_table[cell] |
                      bishop_table[cell],
                  0)
            << "border cell " << cell;
    }

    // A piece captured on the search line no longer counts: 7 pieces, then Qxd8 leaves 6.
    set_fen("3rk1n1/8/8/8/8/8/8/2BQK2R w - - 0 1");
    EXPECT_TRUE(middlegame);
    MoveList list;
    generate_moves(position, list);
    for (int i = 0; i < list.count; ++i) {
        if (list.moves[i].from == sq("d1") && list.moves[i].to == sq("d8")) {
            position.ply = 1;
            make_move(position, list.moves[i]);
            // The phase is worked out again with the capture on the board, so the count has to
            // leave out the rook taken on d8.
            init_piece_square_tables(position);
            EXPECT_FALSE(middlegame);
            unmake_move(position, list.moves[i]);
        }
    }
    position.piece_count = 0;
    init_piece_square_tables(position);
    EXPECT_FALSE(middlegame) << "an empty piece list installs the endgame tables";
}

// The evaluation computed a second way: a scan of the 64 squares instead of the piece list,
// each rule written out on its own.
int reference_evaluation() {
    // Entries 0 and 9 stand for files beyond the edge and stay zero. So g - 1 and g + 1 can be
    // read for the a- and h-files without a special case, and an a-pawn is isolated as soon as the
    // b-file has no own pawn.
    int white[10] = {}, black[10] = {}; // pawns per file, index file + 1
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) {
            const Piece p = position.board[make_square(f, r)];
            white[f + 1] += p == W_PAWN;
            black[f + 1] += p == B_PAWN;
        }
    auto touched = [](Square s) { return position.touch_count[s] != 0; };
    // The running total is White minus Black and is turned to the side to move only in the return
    // statement.
    int s = 0;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) {
            const Square at = make_square(f, r);
            const int g = f + 1;
            switch (position.board[at]) {
            case W_PAWN: {
                const int v = white_pawn_table[at];
                const bool isolated = white[g - 1] == 0 && white[g + 1] == 0;
                s += 100 + v;
                // An isolated pawn costs 30 if its file has no enemy pawn, otherwise 10.
                if (isolated)
                    s -= black[g] == 0 ? 30 : 10;
                // Charged once for each pawn on the file, so two pawns cost 2 x 3 = 6 together and
                // three cost 3 x 6 = 18.
                if (white[g] > 1)
                    s -= 3 * (white[g] - 1);
                // Enemy pawns count anywhere on the three files, even behind this pawn. With v =
                // 40 a passed pawn earns 3 x 40 + 15 = 135, and 30 more if it is not isolated.
                if (black[g - 1] + black[g] + black[g + 1] == 0)
                    s += 3 * v + 15 + (isolated ? 0 : 30);
                break;
            }
            // The white rules with colours and signs swapped. An isolated passed pawn on h3 with v
            // = 8 adds 30 and takes off 3 x 8 + 15 = 39, so its structure is worth -9 to White.
            case B_PAWN: {
                const int v = black_pawn_table[at];
                const bool isolated = black[g - 1] == 0 && black[g + 1] == 0;
                s -= 100 + v;
                if (isolated)
                    s += white[g] == 0 ? 30 : 10;
                if (black[g] > 1)
                    s += 3 * (black[g] - 1);
                if (white[g - 1] + white[g] + white[g + 1] == 0)
                    s -= 3 * v + 15 + (isolated ? 0 : 30);
                break;
            }
            case W_KNIGHT:
                // Knights and bishops of both colours read one table at the same cell, while pawns
                // and kings have a table for each colour.
                s += 310 + knight_table[at];
                break;
            case B_KNIGHT:
                s -= 310 + knight_table[at];
                break;
            case W_BISHOP:
                s += 325 + bishop_table[at];
                break;
            case B_BISHOP:
                s -= 325 + bishop_table[at];
                break;
            case W_ROOK:
                // Ranks count from 0, so 6 is the seventh. An own pawn on the file rules out the
                // file bonus but not the one for the rank; on an open file the rook is worth 500 +
                // 10 + 11 = 521.
                s += 500 + (r == 6 ? 10 : 0) + (white[g] == 0 ? (black[g] == 0 ? 11 : 8) : 0);
                break;
            case B_ROOK:
                s -= 500 + (r == 1 ? 10 : 0) + (black[g] == 0 ? (white[g] == 0 ? 11 : 8) : 0);
                break;
            case W_QUEEN:
                s += 900;
                if (at != sq("d1") && (!touched(sq("b1")) || !touched(sq("c1")) ||
                                       !touched(sq("f1")) || !touched(sq("g1"))))
                    s -= 7;
                break;
            case B_QUEEN:
                s -= 900;
                if (at != sq("d8") && (!touched(sq("b8")) || !touched(sq("c8")) ||
                                       !touched(sq("f8")) || !touched(sq("g8"))))
                    s += 7;
                break;
            case W_KING:
                // The king's table counts in both phases; the castling, shelter and cover terms
                // below belong to the middle game.
                s += white_king_table[at];
                if (middlegame) {
                    if (position.white_castled) {
                        s += 30;
                        const int a[3] = {3, 4, 3}, b[3] = {6, 8, 6};
                        for (int k = 0; k < 3; ++k)
                            if (touched(at + 11 + k)) {
                                s -= a[k];
                                if (position.board[at + 23 + k] != W_PAWN)
                                    s -= b[k];
                            }
                    }
                    // For a king on the a- or h-file one of the three entries is the zero beyond
                    // the edge, so 7 is charged there whatever the pawns.
                    for (int file = g - 1; file <= g + 1; ++file)
                        s -= white[file] == 0 ? 7 : 0;
                }
                break;
            case B_KING:
                s -= black_king_table[at];
                if (middlegame) {
                    if (position.black_castled) {
                        s -= 30;
                        const int a[3] = {3, 4, 3}, b[3] = {6, 8, 6};
                        for (int k = 0; k < 3; ++k)
                            if (touched(at - 11 - k)) {
                                s += a[k];
                                if (position.board[at - 23 - k] != B_PAWN)
                                    s += b[k];
                            }
                    }
                    for (int file = g - 1; file <= g + 1; ++file)
                        s += black[file] == 0 ? 7 : 0;
                }
                break;
            default:
                break;
            }
        }
    const Square kw = position.white_king_square, kb = position.black_king_square;
    // Raised by one to serve as indexes into the pawn counts.
    const int fw = file_of(kw) + 1, fb = file_of(kb) + 1;
    // The kings must be at least three files apart: g1 and d8 give 7 - 4 = 3 and qualify, g1 and
    // e8 give 2 and do not.
    if (middlegame && (fw - fb > 2 || fb - fw > 2)) {
        if (rank_of(kw) == 0) {
            for (int i = -1; i <= 1; ++i)
                if (touched(kw + 72 + i)) {
                    s -= position.board[kw + 36 + i] == B_PAWN ? 8 : 0;
                    s -= position.board[kw + 24 + i] == B_PAWN ? 11 : 0;
                }
        } else {
            // Off its first rank the king pays a flat 8 and the storm squares are not looked at.
            s -= 8;
        }
        if (rank_of(kb) == 7) {
            for (int i = -1; i <= 1; ++i)
                if (touched(kb - 72 + i)) {
                    s += position.board[kb - 36 + i] == W_PAWN ? 8 : 0;
                    s += position.board[kb - 24 + i] == W_PAWN ? 11 : 0;
                }
        } else {
            s += 8;
        }
        // Here the attacker's missing pawns count, since a file without them is open to its
        // pieces. The king's own file costs 5 and each neighbour 4, and a king on the a- or h-file
        // pays one 4 for the entry beyond the edge.
        s -= (black[fw + 1] == 0 ? 4 : 0) + (black[fw] == 0 ? 5 : 0) + (black[fw - 1] == 0 ? 4 : 0);
        s += (white[fb + 1] == 0 ? 4 : 0) + (white[fb] == 0 ? 5 : 0) + (white[fb - 1] == 0 ? 4 : 0);
    }
    // Touch counts decide, so the 8 stays after the piece in front of the pawn has gone and ends
    // once the pawn's own square has been touched.
    if (!touched(sq("d2")) && touched(sq("d3")))
        s -= 8;
    if (!touched(sq("e2")) && touched(sq("e3")))
        s -= 8;
    if (!touched(sq("d7")) && touched(sq("d6")))
        s += 8;
    if (!touched(sq("e7")) && touched(sq("e6")))
        s += 8;
    return position.side_to_move == WHITE ? s : -s;
}

// The eval command's lines as numbers: the seven terms, the White total, the side to move's.
std::vector<int> eval_command_numbers() {
    testing::internal::CaptureStdout();
    print_evaluation();
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::vector<int> numbers;
    for (std::string line; std::getline(out, line);) {
        const auto colon = line.rfind(": ");
        // A match at position 0 means the line starts with the phase label, which carries no
        // score. In the other lines the number follows the last colon, and stoi stops at the first
        // character that is not part of it.
        if (line.rfind("phase:", 0) != 0 && colon != std::string::npos)
            numbers.push_back(std::stoi(line.substr(colon + 2)));
    }
    return numbers;
}

// The squares of a side's pieces, read off the board.
SquareSet squares_on_board(int side) {
    SquareSet squares = 0;
    for (Square sq = A1; sq <= H8; ++sq)
        if (is_piece(position.board[sq]) && position.board[sq] % 2 == (side == WHITE ? 1 : 0))
            squares |= SQUARE_SETS.bit[sq];
    return squares;
}

// Each line is checked three ways at every ply: the full evaluation, the sums updated move by
// move, and the plain scan. The line is then taken back, which also tests that removing a move
// undoes exactly what adding it did.
TEST_F(EvaluateTest, MatchesBoardScanOnRandomLines) {
    const char* starts[] = {
        nullptr, // the new game's initial position, with its untouched squares and castling
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/ppp1bppp/2n2n2/3pp3/2PP4/2N1PN2/PP2BPPP/R1BQK2R w KQ - 0 7",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
    };
    // A fixed seed repeats the same games on each run, so a failure can be reproduced.
    std::mt19937 random(20261222);
    int compared = 0;
    for (const char* fen : starts) {
        for (int line = 0; line < 25; ++line) {
            if (fen == nullptr)
                set_initial_position(true);
            else
                ASSERT_TRUE(set_position_from_fen(fen));
            // The phase may no longer fit once pieces have been exchanged. The comparison still
            // holds because the scan reads the same tables and flag. The running sums must already
            // match here, as they are compared before the first move is added.
            init_piece_square_tables(position); // fixed for the line, as in a search
            std::vector<Move> made;
            std::vector<int> movers;
            for (position.ply = 1; position.ply < 60; ++position.ply) {
                ASSERT_EQ(evaluate(position), reference_evaluation())
                    << (fen ? fen : "initial position") << " after " << made.size() << " plies";
                ASSERT_EQ(evaluate_line(position, line_sums), reference_evaluation())
                    << "the sums kept along the line";
                ASSERT_EQ(squares_of_side(line_sums, WHITE), squares_on_board(WHITE));
                ASSERT_EQ(squares_of_side(line_sums, BLACK), squares_on_board(BLACK));
                ++compared;
                const std::vector<Move> legal = legal_moves();
                // Mate or stalemate ends the line early, after its last position has been
                // compared.
                if (legal.empty())
                    break;
                made.push_back(legal[random() % legal.size()]);
                // Read before the move is made: afterwards the from square no longer holds the
                // piece, and after a promotion the target square would show the new piece instead
                // of the pawn.
                movers.push_back(position.board[made.back().from]);
                make_move(position, made.back());
                add_move_to_line_sums(line_sums, made.back(), movers.back());
            }
            // The eval command installs the tables for the position it is shown.
            const std::vector<int> numbers = eval_command_numbers();
            // Must hold before the fixed indexes below are used; a failure here ends the test.
            ASSERT_EQ(numbers.size(), 9u);
            int sum = 0;
            for (int k = 0; k < 7; ++k)
                sum += numbers[k];
            EXPECT_EQ(numbers[7], sum);
            EXPECT_EQ(numbers[8], evaluate(position));
            EXPECT_EQ(numbers[8], reference_evaluation());
            while (!made.empty()) {
                // After the loop the ply is one past that of the last move made, so it is lowered
                // first and each move is taken back at the ply at which it was made.
                --position.ply;
                unmake_move(position, made.back());
                take_move_from_line_sums(line_sums, made.back(), movers.back());
                made.pop_back();
                movers.pop_back();
                // The walk back uses the tables the eval command installed, perhaps of another
                // phase than the line began with, so the sums have to follow that change too.
                ASSERT_EQ(evaluate_line(position, line_sums), reference_evaluation())
                    << "taking the line back";
            }
        }
    }
    // The ply is part of the shared position and is put back to zero after the lines.
    position.ply = 0;
    // Guards against an empty success: a line compares at most 59 positions, and if most ended at
    // once the checks above would prove little.
    EXPECT_GT(compared, 1000);
}

} // namespace
