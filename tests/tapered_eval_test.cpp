// The tapered evaluation: colour symmetry, the pawn table against a fresh computation, the weight
// counts against the score, and the terms of a few positions that show each rule.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/zobrist.h"
#include "board_state.h"
#include "engine/developer.h"
#include "engine/search_choice.h"
#include "engine/tapered_report.h"
#include "eval/line_sums.h"
#include "eval/tapered_eval.h"

namespace {

using namespace tarvik;
using tarvik_test::legal_moves;
using tarvik_test::load_fen;

struct Snap {
    std::array<Piece, BOARD_CELLS> cells;
    int side;
};

// Sets up `snap`, or its colour-mirrored twin: ranks flipped, colours swapped, the other side to
// move.
void set_up(const Snap& snap, bool mirrored) {
    set_initial_position(false);
    clear_board(position);
    for (Square sq = A1; sq <= H8; ++sq) {
        const int code = snap.cells[sq];
        if (!is_piece(code))
            continue;
        if (!mirrored)
            position.board[sq] = static_cast<Piece>(code);
        else
            position.board[make_square(file_of(sq), 7 - rank_of(sq))] =
                static_cast<Piece>((code & 1) ? code + 1 : code - 1);
    }
    finish_setup(position);
    position.side_to_move = mirrored ? snap.side ^ 1 : snap.side;
}

class TaperedEvalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state = std::make_unique<EvalState>();
        clear_eval_state(*state);
        set_initial_position(false);
    }
    void TearDown() override { position.ply = 0; }
    std::unique_ptr<EvalState> state;
};

// Random lines from varied starts; along each line the table-backed score must equal a fresh
// one, also when read from the line sums the moves keep up to date and when looked up by key,
// the weight counts must give the same score, and every position is kept for the mirror.
TEST_F(TaperedEvalTest, TableAndCountsAgreeAndColoursMirror) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/ppp1bppp/2n2n2/3pp3/2PP4/2N1PN2/PP2BPPP/R1BQK2R w KQ - 0 7",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
        "2b1k3/3p4/8/8/8/8/3P4/2B1K3 b - - 0 1",
    };
    std::mt19937 random(20261225);
    std::vector<Snap> seen;
    EvalTrace trace;
    for (const char* fen : starts)
        for (int line = 0; line < 20; ++line) {
            load_fen(fen);
            start_line_sums(position);
            std::vector<Move> made;
            std::vector<int> movers;
            for (position.ply = 1; position.ply < 80; ++position.ply) {
                const int cached = evaluate_tapered(position, *state);
                ASSERT_EQ(cached, trace_tapered(position, trace))
                    << fen << " after " << made.size();
                const Key key = position_key(position) ^ castling_en_passant_key(position);
                ASSERT_EQ(cached, evaluate_tapered_line(position, line_sums, *state, key))
                    << fen << " after " << made.size();
                ASSERT_EQ(cached, evaluate_tapered_line(position, line_sums, *state, key))
                    << "looked up again";
                const int white_view = score_of_trace(trace, EVAL_WEIGHTS);
                ASSERT_EQ(cached, position.side_to_move == WHITE ? white_view : -white_view);
                Snap snap;
                std::copy(position.board, position.board + BOARD_CELLS, snap.cells.begin());
                snap.side = position.side_to_move;
                if (!in_check(position))
                    seen.push_back(snap);
                const std::vector<Move> legal = legal_moves();
                if (legal.empty())
                    break;
                made.push_back(legal[random() % legal.size()]);
                movers.push_back(position.board[made.back().from]);
                make_move(position, made.back());
                add_move_to_line_sums(line_sums, made.back(), movers.back());
            }
            while (!made.empty()) {
                --position.ply;
                take_move_from_line_sums(line_sums, made.back(), movers.back());
                unmake_move(position, made.back());
                made.pop_back();
                movers.pop_back();
            }
        }
    ASSERT_GT(seen.size(), 5000u);
    for (const Snap& snap : seen) {
        set_up(snap, false);
        const int original = trace_tapered(position, trace);
        set_up(snap, true);
        ASSERT_EQ(original, trace_tapered(position, trace));
        ASSERT_EQ(original, evaluate_tapered(position, *state));
    }
}

// Positions that show one rule each: how often a weight counts for White and for Black.
struct TermCase {
    const char* name;
    const char* fen;
    int index;
    int white;
    int black;
};

const TermCase TERM_CASES[] = {
    {"doubled", "4k3/8/8/8/8/2P5/2P5/4K3 w - - 0 1", weights::PAWN_DOUBLED, 1, 0},
    {"isolated", "4k3/p7/8/8/8/8/P1P5/4K3 w - - 0 1", weights::PAWN_ISOLATED, 2, 1},
    {"backward", "4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", weights::PAWN_BACKWARD, 1, 0},
    {"behind_but_stop_free", "4k3/8/8/8/2P5/3P4/8/4K3 w - - 0 1", weights::PAWN_BACKWARD, 0, 0},
    {"connected_sixth", "4k3/8/2PP4/8/8/8/8/4K3 w - - 0 1", weights::PAWN_CONNECTED + 5, 2, 0},
    {"passed_both_sixth", "4k3/8/2P5/8/8/p7/8/4K3 w - - 0 1", weights::PASSED + 5, 1, 1},
    {"not_passed", "4k3/1p6/8/8/8/8/2P5/4K3 w - - 0 1", weights::PASSED + 1, 0, 0},
    {"free_path", "4k3/8/2P5/8/8/8/8/4K3 w - - 0 1", weights::PASSED_FREE + 5, 1, 0},
    {"blocked_path", "2n1k3/8/2P5/8/8/8/8/4K3 w - - 0 1", weights::PASSED_FREE + 5, 0, 0},
    {"own_king_distance", "4k3/8/2P5/8/8/8/8/7K w - - 0 1", weights::PASSED_OWN_KING + 5, 6, 0},
    {"enemy_king_distance", "7k/8/2P5/8/8/8/8/K7 w - - 0 1", weights::PASSED_ENEMY_KING + 5, 5, 0},
    {"shield_close", "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", weights::KING_SHIELD, 3, 3},
    {"shield_missing", "6k1/5p1p/8/8/8/8/5P1P/6K1 w - - 0 1", weights::KING_SHIELD + 2, 1, 1},
    {"storm_two", "6k1/8/8/8/8/6p1/5P1P/6K1 w - - 0 1", weights::KING_STORM + 1, 1, 0},
    {"king_open_file", "6k1/5p1p/8/8/8/8/5P1P/6K1 w - - 0 1", weights::KING_OPEN_FILE, 1, 1},
    {"king_half_open", "6k1/5p1p/6p1/8/8/8/5P1P/6K1 w - - 0 1", weights::KING_HALF_OPEN_FILE, 1, 0},
    {"queen_zone_squares", "6k1/8/8/8/8/8/8/Q5K1 w - - 0 1", weights::KING_ZONE_ATTACK + 3, 2, 0},
    {"rook_zone_squares", "6k1/8/8/8/8/8/8/R5K1 w - - 0 1", weights::KING_ZONE_ATTACK + 2, 0, 0},
    {"rook_zone_attacks", "6k1/8/8/8/8/8/8/6KR w - - 0 1", weights::KING_ZONE_ATTACK + 2, 2, 0},
    {"one_attacker", "6k1/8/8/8/8/8/8/6KR w - - 0 1", weights::KING_ATTACKERS, 1, 0},
    {"bishop_pair", "2b1kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", weights::BISHOP_PAIR, 0, 1},
    {"rook_half_open", "4k3/p7/8/8/8/8/1P6/R3K3 w - - 0 1", weights::ROOK_HALF_OPEN_FILE, 1, 0},
    {"rook_half_not_open", "4k3/p7/8/8/8/8/1P6/R3K3 w - - 0 1", weights::ROOK_OPEN_FILE, 0, 0},
    {"rook_open_file", "4k3/1p6/8/8/8/8/1P6/R3K3 w - - 0 1", weights::ROOK_OPEN_FILE, 1, 0},
    {"rook_seventh", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", weights::ROOK_SEVENTH, 1, 0},
    {"knight_outpost", "4k3/8/8/4N3/3P4/8/8/4K3 w - - 0 1", weights::KNIGHT_OUTPOST, 1, 0},
    {"outpost_attackable", "4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", weights::KNIGHT_OUTPOST, 0, 0},
    {"pawn_on_minor", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", weights::THREAT_PAWN_ON_MINOR, 1, 0},
    {"minor_on_queen", "4k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1", weights::THREAT_MINOR_ON_QUEEN, 1, 0},
    {"tempo_black", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", weights::TEMPO, 0, 1},
};

class TaperedTermTest : public TaperedEvalTest, public ::testing::WithParamInterface<TermCase> {};

TEST_P(TaperedTermTest, CountsTheTerm) {
    const TermCase& c = GetParam();
    load_fen(c.fen);
    EvalTrace trace;
    trace_tapered(position, trace);
    EXPECT_EQ(trace.count[WHITE][c.index], c.white) << c.fen;
    EXPECT_EQ(trace.count[BLACK][c.index], c.black) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Terms, TaperedTermTest, ::testing::ValuesIn(TERM_CASES),
                         tarvik_test::case_name<TermCase>);

// Phase and endgame scale of whole positions.
struct ScaleCase {
    const char* name;
    const char* fen;
    int phase;
    int scale;
};

const ScaleCase SCALE_CASES[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", PHASE_MAX,
     SCALE_NORMAL},
    {"pawn_ending", "4k3/p7/8/8/8/8/PP6/4K3 w - - 0 1", 0, SCALE_NORMAL},
    {"opposite_bishops", "4k3/p3b3/8/8/8/8/PP2B3/4K3 w - - 0 1", 2, 64},
    {"same_bishops", "4k3/p4b2/8/8/8/8/PP2B3/4K3 w - - 0 1", 2, SCALE_NORMAL},
    {"opposite_bishops_rooks", "r3k3/p3b3/8/8/8/8/PP2B3/R3K3 w - - 0 1", 6, 104},
    {"bishop_alone", "4k3/8/8/8/8/8/4B3/4K3 w - - 0 1", 1, 16},
    {"rook_against_knight", "4k3/4n3/8/8/8/8/4R3/4K3 w - - 0 1", 3, 16},
    {"queen_against_rook", "4k3/4r3/8/8/8/8/4Q3/4K3 w - - 0 1", 6, SCALE_NORMAL},
};

class TaperedScaleTest : public TaperedEvalTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TaperedScaleTest, PhaseAndScale) {
    const ScaleCase& c = GetParam();
    load_fen(c.fen);
    EvalTrace trace;
    trace_tapered(position, trace);
    EXPECT_EQ(trace.phase, c.phase);
    EXPECT_EQ(trace.scale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, TaperedScaleTest, ::testing::ValuesIn(SCALE_CASES),
                         tarvik_test::case_name<ScaleCase>);

// The eval breakdown: the net columns of the terms add up to the sum row, and its totals are
// the blend of that sum and the evaluation itself.
TEST_F(TaperedEvalTest, BreakdownAddsUpToTheEvaluation) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPB2PP1/RNBQR1K1 b - - 0 12",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/p3b3/8/8/8/8/PP2B3/4K3 b - - 0 1",
    };
    for (const char* fen : fens) {
        load_fen(fen);
        testing::internal::CaptureStdout();
        print_tapered_evaluation();
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::string line;
        std::getline(out, line); // the column titles
        int mg = 0, eg = 0, rows = 0;
        for (; rows < TERM_COUNT && std::getline(out, line); ++rows) {
            std::istringstream row(line.substr(16));
            int white_mg, white_eg, black_mg, black_eg, net_mg, net_eg;
            row >> white_mg >> white_eg >> black_mg >> black_eg >> net_mg >> net_eg;
            EXPECT_EQ(net_mg, white_mg - black_mg) << line;
            EXPECT_EQ(net_eg, white_eg - black_eg) << line;
            mg += net_mg;
            eg += net_eg;
        }
        EXPECT_EQ(rows, TERM_COUNT);
        std::getline(out, line);
        std::istringstream sum_row(line.substr(4));
        int sum_mg, sum_eg;
        sum_row >> sum_mg >> sum_eg;
        EXPECT_EQ(sum_mg, mg);
        EXPECT_EQ(sum_eg, eg);
        std::vector<int> totals;
        while (std::getline(out, line))
            if (line.rfind("total", 0) == 0)
                totals.push_back(std::stoi(line.substr(line.rfind(": ") + 2)));
        ASSERT_EQ(totals.size(), 2u);
        EvalTrace trace;
        trace_tapered(position, trace);
        EXPECT_EQ(totals[0], blend(mg, eg, trace.phase, trace.scale)) << fen;
        EXPECT_EQ(totals[1], evaluate_tapered(position, *state)) << fen;
    }
}

// The eval command shows the evaluation of the search that is selected.
TEST_F(TaperedEvalTest, EvalCommandFollowsTheSearch) {
    load_fen("r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPB2PP1/RNBQR1K1 b - - 0 12");
    const auto shown = [] {
        testing::internal::CaptureStdout();
        print_evaluation();
        return testing::internal::GetCapturedStdout();
    };
    ASSERT_TRUE(select_search("modern"));
    const std::string modern = shown();
    ASSERT_TRUE(select_search("classic"));
    const std::string classic = shown();
    testing::internal::CaptureStdout();
    print_tapered_evaluation();
    EXPECT_EQ(modern, testing::internal::GetCapturedStdout());
    EXPECT_NE(classic.find("king wing:"), std::string::npos) << classic;
    EXPECT_EQ(classic.find("endgame scale:"), std::string::npos) << classic;
}

} // namespace
