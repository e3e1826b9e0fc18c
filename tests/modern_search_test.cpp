// The modern search's parts: position keys against the published values and their full
// recomputation, the transposition table, the time manager on a fake clock, and positions that
// the search must solve at a fixed depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "board/attacks.h"
#include "board/legal_moves.h"
#include "board/make_unmake.h"
#include "board/zobrist.h"
#include "board_state.h"
#include "engine_process.h"
#include "search/history.h"
#include "search/search_pool.h"
#include "search/time_manager.h"
#include "search/transposition.h"

namespace {

using namespace tarvik_test;

// --- Keys ---

struct KeyCase {
    const char* name;
    // An empty list, as in the Initial case, leaves the starting position as it is.
    const char* moves; // played from the initial position
    Key key;
};

// The published example keys of the layout.
const KeyCase KEY_CASES[] = {
    {"Initial", "", 0x463b96181691fc9c},
    {"E4", "e2e4", 0x823c9b50fd114196},
    {"E4D5", "e2e4 d7d5", 0x0756b94461c50fb0},
    {"E4D5E5", "e2e4 d7d5 e4e5", 0x662fafb965db29d4},
    {"EnPassantFile", "e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78},
    {"WhiteKingMoved", "e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1},
    {"BothKingsMoved", "e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9},
    {"PawnBesideGhost", "a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637},
    {"RookMoved", "a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560},
};

class PublishedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PublishedKeys, FullComputationMatches) {
    set_initial_position(false);
    play(GetParam().moves);
    EXPECT_EQ(position_key(position), GetParam().key);
}

// GoogleTest needs these names to be unique within the suite and made of letters, digits and
// underscores, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Keys, PublishedKeys, ::testing::ValuesIn(KEY_CASES), case_name<KeyCase>);

// Random games from positions rich in castling, en passant and promotions: after every move the
// key kept move by move equals the full computation, and after taking the moves back the keys
// of the line are met again.
void check_keys_over_random_games(const std::vector<const char*>& starts, unsigned seed) {
    constexpr int GAMES = 40;
    constexpr int PLIES = 60;
    std::mt19937 random(seed);
    for (int game = 0; game < GAMES; ++game) {
        load_fen(starts[game % starts.size()]);
        position.ply = 1;
        Key key = position_key(position);
        Key extras = castling_en_passant_key(position);
        std::vector<Move> line;
        std::vector<Key> keys{key};
        for (int p = 0; p < PLIES && position.ply < MAX_PLY - 1; ++p) {
            const std::vector<Move> legal = legal_moves();
            if (legal.empty())
                break;
            Move move = legal[random() % legal.size()];
            const int piece = position.board[move.from];
            make_move(position, move);
            ++position.ply;
            const Key extras_after = castling_en_passant_key(position);
            key = key_after_move(key, extras, extras_after, move, piece);
            extras = extras_after;
            ASSERT_EQ(key, position_key(position))
                << "game " << game << " ply " << p << " " << text_of(move);
            line.push_back(move);
            keys.push_back(key);
        }
        while (!line.empty()) {
            --position.ply;
            unmake_move(position, line.back());
            line.pop_back();
            keys.pop_back();
            ASSERT_EQ(keys.back(), position_key(position)) << "game " << game;
        }
    }
    position.ply = 0;
}

TEST(Keys, IncrementalMatchesFullOverRandomGames) {
    check_keys_over_random_games(
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
        20261225);
}

// In Chess960 a castling may leave the king or the rook where it stands, or swap them.
TEST(Keys, Chess960IncrementalMatchesFullOverRandomGames) {
    chess960 = true;
    check_keys_over_random_games({"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
                                  "r1kr4/pppppppp/8/8/8/8/PPPPPPPP/R1KR4 w DAda - 0 1",
                                  "1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 w GBgb - 0 1",
                                  "3rkr2/pppppppp/8/8/8/8/PPPPPPPP/3RKR2 w FDfd - 0 1"},
                                 20270101);
    chess960 = false;
}

// --- Transposition table ---

TEST(TranspositionTable, MateScoresKeepTheirDistanceFromThePosition) {
    TranspositionTable table;
    ASSERT_TRUE(resize_table(table, 1));
    const Key key = 0x0123456789abcdef;
    // Squares are cells of a board 12 cells wide, so 30 is e1 and 42 is e2. The table is only
    // asked to give the move back; it need not be legal anywhere.
    const Move move{30, 42, EMPTY, 0, 0, 0, 0};
    // Found at ply 5: mate in 3 plies from there, so mate in 7 plies from the root.
    store_table(table, key, 5, MATE_SCORE - 8, 6, BOUND_EXACT, move);
    // A mate score counts from the root, yet the table must serve the same position at another
    // ply. MATE_SCORE - 8 at ply 5 is MATE_SCORE - 3 seen from the position itself, and read at
    // ply 3 it becomes MATE_SCORE - 6.
    TTProbe hit = probe_table(table, key, 3);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.score, MATE_SCORE - 6); // mate in 3 plies from ply 3
    EXPECT_EQ(hit.depth, 6);
    EXPECT_EQ(hit.bound, BOUND_EXACT);
    EXPECT_EQ(hit.move.from, 30);
    EXPECT_EQ(hit.move.to, 42);
    // Being mated, likewise.
    store_table(table, key, 4, -MATE_SCORE + 10, 6, BOUND_UPPER, NO_MOVE);
    // For the mated side the signs turn round: -MATE_SCORE + 10 at ply 4 is -MATE_SCORE + 6 from
    // the position, and + 14 when read at ply 8.
    hit = probe_table(table, key, 8);
    EXPECT_EQ(hit.score, -MATE_SCORE + 14);
    EXPECT_EQ(hit.move.from, 30) << "a store without a move keeps the old one";
    // Ordinary scores are stored as they are.
    store_table(table, key, 9, 123, 7, BOUND_LOWER, move);
    EXPECT_EQ(probe_table(table, key, 2).score, 123);
    // This key differs only in its lowest bit, so it falls into the same bucket and the entry has
    // to be told apart by the low half of the key.
    EXPECT_FALSE(probe_table(table, key ^ 1, 2).found);
    clear_table(table);
    EXPECT_FALSE(probe_table(table, key, 2).found);
}

// Two threads writing one entry at once can leave words of both: such an entry reads as no
// position's, never as one of them with the other's score or move.
TEST(TranspositionTable, TornEntryIsIgnored) {
    TranspositionTable table;
    ASSERT_TRUE(resize_table(table, 1));
    const Key first = 0x89abcdef; // high half 0: the first bucket
    const Key second = 0x12345678;
    store_table(table, first, 1, 40, 5, BOUND_EXACT, Move{30, 42, EMPTY, 0, 0, 0, 0});
    store_table(table, second, 1, -70, 9, BOUND_LOWER, Move{31, 43, EMPTY, 0, 0, 0, 0});
    TTEntry* entries = table.buckets[0].entries;
    ASSERT_TRUE(probe_table(table, first, 1).found && probe_table(table, second, 1).found);
    // The first entry gets the second's score and move over its own lock.
    entries[0].data.store(entries[1].data.load());
    EXPECT_FALSE(probe_table(table, first, 1).found);
    EXPECT_TRUE(probe_table(table, second, 1).found);
}
TEST(TranspositionTable, SizeIsHonoured) {
    TranspositionTable table;
    for (int megabytes : {1, 3, 32, 100}) {
        ASSERT_TRUE(resize_table(table, megabytes));
        const double wanted = megabytes * 1048576.0;
        EXPECT_NEAR(static_cast<double>(table_bytes(table)), wanted, wanted * 0.1) << megabytes;
    }
}

TEST(TranspositionTable, DeepAndNewEntriesSurviveInAFullBucket) {
    TranspositionTable table;
    ASSERT_TRUE(resize_table(table, 1));
    // Keys with the same high half share a bucket.
    const Key base = 0x5555555500000000;
    // Stores one entry more than a bucket holds. Only the first is deep, at depth 20 against 1, so
    // one of the shallow entries has to make room for the last.
    for (int i = 0; i <= BUCKET_ENTRIES; ++i)
        store_table(table, base + i, 1, i, i == 0 ? 20 : 1, BOUND_EXACT, NO_MOVE);
    EXPECT_TRUE(probe_table(table, base, 1).found) << "the deep entry stays";
    EXPECT_TRUE(probe_table(table, base + BUCKET_ENTRIES, 1).found) << "the newest is stored";
    // In a later search the old deep entry gives way first once it is old enough.
    for (int age = 0; age < 10; ++age)
        age_table(table);
    store_table(table, base + 100, 1, 0, 1, BOUND_EXACT, NO_MOVE);
    EXPECT_TRUE(probe_table(table, base + 100, 1).found);
}

// For the same position, a much shallower bound of the same search does not push out a deeper
// entry; an exact score, a bound almost as deep, or a later search's bound does.
TEST(TranspositionTable, SamePositionKeepsItsDeeperEntry) {
    struct Case {
        const char* name;
        int depth;
        Bound bound;
        int searches_later;
        bool replaces;
    };
    const Case cases[] = {
        {"much shallower bound", 2, BOUND_LOWER, 0, false},
        {"much shallower exact score", 2, BOUND_EXACT, 0, true},
        {"bound three plies shallower", 7, BOUND_UPPER, 0, true},
        {"shallower bound of a later search", 2, BOUND_LOWER, 1, true},
    };
    const Key key = 0x1234567800000001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranspositionTable table;
        ASSERT_TRUE(resize_table(table, 1));
        store_table(table, key, 1, 50, 10, BOUND_EXACT, NO_MOVE);
        for (int i = 0; i < c.searches_later; ++i)
            age_table(table);
        store_table(table, key, 1, -50, c.depth, c.bound, NO_MOVE);
        const TTProbe probe = probe_table(table, key, 1);
        ASSERT_TRUE(probe.found);
        EXPECT_EQ(probe.depth, c.replaces ? c.depth : 10);
        EXPECT_EQ(probe.score, c.replaces ? -50 : 50);
    }
}

// --- Time manager on a fake clock ---

TEST(TimeManager, PlansWithinTheClock) {
    ClockState clock;
    clock.time_left_ms = 10000;
    clock.increment_ms = 100;
    clock.overhead_ms = 30;
    const SearchLimits sudden = plan_time(clock);
    EXPECT_GT(sudden.allotment_seconds, 0.2);
    EXPECT_LT(sudden.allotment_seconds, 1.0);
    EXPECT_GT(sudden.hard_seconds, sudden.allotment_seconds);
    // Even the hard limit stays below half of the 10 seconds left, so one long think can't use up
    // the clock.
    EXPECT_LT(sudden.hard_seconds, 10.0 * 0.5);

    clock.moves_to_go = 1; // the last move before the control may use most of the clock
    EXPECT_GT(plan_time(clock).allotment_seconds, 5.0);
    // 9.97 is the 10 seconds left less the 30 ms overhead.
    EXPECT_LT(plan_time(clock).hard_seconds, 9.97);

    // Starts from a fresh clock, so that the time left and moves to go of the cases above don't
    // mix with the fixed time per move. The 500 ms less 30 ms overhead give 0.47 for both limits.
    clock = ClockState{};
    clock.move_time_ms = 500;
    clock.overhead_ms = 30;
    EXPECT_DOUBLE_EQ(plan_time(clock).allotment_seconds, 0.47);
    EXPECT_DOUBLE_EQ(plan_time(clock).hard_seconds, 0.47);

    clock = ClockState{};
    clock.time_left_ms = 10; // less than the overhead: still a little time
    clock.overhead_ms = 30;
    EXPECT_GT(plan_time(clock).hard_seconds, 0.0);
    // Time left minus overhead would be -20 ms here. The plan must still be positive, but not go
    // beyond the 10 ms that really remain, give or take rounding.
    EXPECT_LT(plan_time(clock).hard_seconds, 0.011);

    EXPECT_EQ(plan_time(ClockState{}).allotment_seconds, NO_TIME_LIMIT_SECONDS) << "no clock";
    EXPECT_EQ(plan_time(ClockState{}).hard_seconds, NO_TIME_LIMIT_SECONDS);
}

TEST(TimeManager, SoftLimitFollowsTheBestMovesStabilityEffortAndScore) {
    SearchLimits limits;
    limits.allotment_seconds = 1.0;
    limits.hard_seconds = 3.0;
    TimeManager tm;
    start_time(tm, limits, 100.0);
    EXPECT_FALSE(soft_limit_passed(tm, 100.9));
    EXPECT_TRUE(soft_limit_passed(tm, 101.0));
    EXPECT_FALSE(hard_limit_passed(tm, 102.9));
    EXPECT_TRUE(hard_limit_passed(tm, 103.0));

    // The soft limit after a run of iterations, each with its best move's change, node share
    // and score.
    struct Iteration {
        bool changed;
        double share;
        int score;
    };
    auto scale_after = [&](std::initializer_list<Iteration> iterations) {
        start_time(tm, limits, 0.0);
        for (const Iteration& i : iterations)
            note_iteration(tm, i.changed, i.share, i.score);
        return tm.soft_scale;
    };
    const Iteration steady{false, 0.9, 20};
    // Two steady iterations, then `last`.
    auto scale_then = [&](Iteration last) { return scale_after({steady, steady, last}); };
    const double settled = scale_then(steady);
    EXPECT_LT(settled, 1.0) << "a settled best move stops a little early";
    EXPECT_GT(scale_after({steady, {true, 0.9, 20}, {true, 0.9, 20}}), settled)
        << "an unsettled best move earns more time";
    EXPECT_GT(scale_then({false, 0.3, 20}), settled)
        << "rivals that take most of the nodes earn more time";
    EXPECT_LT(scale_then({false, 0.98, 20}), settled)
        << "rivals refuted at once leave time for later";
    const double fallen = scale_then({false, 0.9, -20});
    EXPECT_GT(fallen, settled) << "a falling score earns more time";
    const double collapsed = scale_then({false, 0.9, -400});
    EXPECT_GT(collapsed, fallen);
    EXPECT_DOUBLE_EQ(scale_then({false, 0.9, -900}), collapsed) << "a fall counts up to a bound";
    EXPECT_DOUBLE_EQ(scale_then({false, 0.9, 300}), settled) << "a rising score changes nothing";
}

// --- Searches ---

struct Searcher {
    TranspositionTable table;
    SearchPool pool;
    explicit Searcher(int threads = 1) {
        resize_table(table, 8);
        set_search_threads(pool, threads);
    }
    // Searches the game's position, as the engine does.
    SearchResult search(const SearchLimits& limits, const SearchHooks& hooks) {
        return search_with_pool(pool, position, table, limits, hooks);
    }
    SearchResult run(int depth, const SearchHooks& hooks = {}) {
        return search({NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, depth}, hooks);
    }
};

struct SolveCase {
    const char* name;
    const char* fen;
    int depth;
    const char* best;
    // Counts the moves of both sides up to and including the mating one: mate in two is 3 plies,
    // mate in three is 5.
    int mate_plies; // 0: not a mate, the move alone counts
};

// clang-format off
const SolveCase SOLVE_CASES[] = {
    {"BackRankMateInOne", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, "d1d8", 1},
    {"ScholarsMate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 4,
     "h5f7", 1},
    {"SmotheredMateInTwo", "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 6, "g2g1", 3},
    {"QueenHuntMateInThree", "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", 8, "b1g6",
     5},
    {"RookLiftMateInThree", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 8, "f6a6", 5},
    {"QueenSacrificeMateInThree", "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1", 8,
     "d6d1", 5},
    {"KnightForkWinsTheQueen", "6k1/8/2q5/5N2/8/8/8/6K1 w - - 0 1", 6, "f5e7", 0},
    {"PinnedKnightWinsTheQueen", "r2q1rk1/ppp2ppp/2n5/3Np3/2B1P1b1/8/PPPP1PPP/R1BQK2R w KQ - 0 1",
     8, "d1g4", 0},
    // The move that reaches the hundredth ply mates: the mate counts, not the draw.
    {"MateOnTheHundredthPly", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", 6, "a1a8", 1},
};
// clang-format on

// Each case on 1, 2, 4 and 8 threads: the helpers' entries in the shared table must not lead
// the main thread astray.
class Solves : public ::testing::TestWithParam<std::tuple<SolveCase, int>> {};

TEST_P(Solves, AtFixedDepth) {
    const SolveCase& c = std::get<0>(GetParam());
    load_fen(c.fen);
    const BoardState before = capture_state();
    Searcher searcher(std::get<1>(GetParam()));
    const SearchResult result = searcher.run(c.depth);
    EXPECT_EQ(text_of(result.move), c.best);
    if (c.mate_plies > 0) {
        EXPECT_EQ(result.score, MATE_SCORE - 1 - c.mate_plies);
        EXPECT_EQ(result.ending == RootEnding::MATES_NEXT, c.mate_plies == 1);
    }
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

INSTANTIATE_TEST_SUITE_P(Modern, Solves,
                         ::testing::Combine(::testing::ValuesIn(SOLVE_CASES),
                                            ::testing::Values(1, 2, 4, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<SolveCase, int>>& param) {
                             return std::string(std::get<0>(param.param).name) + "On" +
                                    std::to_string(std::get<1>(param.param)) + "Threads";
                         });

// A fake clock that moves on a millisecond at every reading.
double fake_now;
double fake_clock() {
    fake_now += 0.001;
    return fake_now;
}

// In defence the same: the fifty-move rule does not save a side that is mated on the ply that
// reaches it, so the king makes room.
TEST(ModernSearch, FiftyMoveRuleDoesNotHideAMate) {
    load_fen("7k/5ppp/8/8/8/8/8/R5K1 b - - 98 80");
    Searcher searcher;
    const SearchResult defence = searcher.run(10);
    EXPECT_GT(defence.score, -MATE_BOUND);
    play(text_of(defence.move).c_str());
    EXPECT_LT(searcher.run(4).score, MATE_BOUND) << "after " << text_of(defence.move);
}

// Boards full of queens, where nearly every move checks or captures: the check extensions and
// the capture search stay bounded, and each search ends well within its node bound.
TEST(ModernSearch, QueenFilledBoardsStayBounded) {
    struct Case {
        const char* fen;
        int depth;
        long max_nodes;
        const char* best; // nullptr: any move
    };
    const Case cases[] = {
        {"qqqqkqqq/qqqq1qqq/8/8/8/8/QQQQ1QQQ/QQQQKQQQ w - - 0 1", 1, 100000, nullptr},
        {"7Q/3k3K/6Q1/5q2/3q1Qq1/3q1QqQ/q2Qq2q/2QQ2Qq w - - 0 1", 3, 1000000, "c1c7"},
        {"rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1", 2, 1000000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        load_fen(c.fen);
        Searcher searcher;
        const SearchResult result = searcher.run(c.depth);
        EXPECT_NE(result.move.from, 0);
        EXPECT_LT(result.nodes, c.max_nodes);
        if (c.best != nullptr) {
            EXPECT_EQ(text_of(result.move), c.best);
        }
    }
}

// A hard limit inside the first iteration still gives a legal move to play.
TEST(ModernSearch, StoppedFirstIterationPlaysALegalMove) {
    load_fen("7Q/3k3K/6Q1/5q2/3q1Qq1/3q1QqQ/q2Qq2q/2QQ2Qq w - - 0 1");
    Searcher searcher;
    SearchLimits limits;
    limits.allotment_seconds = limits.hard_seconds = 0.002; // two readings of the fake clock
    fake_now = 0;
    const SearchHooks hooks{nullptr, nullptr, nullptr, fake_clock};
    const SearchResult result = searcher.search(limits, hooks);
    Move legal = NO_MOVE;
    EXPECT_TRUE(find_legal_move(position, text_of(result.move).c_str(), legal))
        << text_of(result.move);
    EXPECT_TRUE(result.unfinished);
}

// A singular extension's search leaves the hash move out: without the mate in one the side does
// worse, the mate never comes back as the best line, and the position's own table entry stays as
// the full search left it.
TEST(SingularSearch, LeavesTheMoveOutAndTheEntryAlone) {
    load_fen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    Searcher searcher;
    const SearchResult full = searcher.run(6);
    ASSERT_EQ(text_of(full.move), "d1d8");
    const Key key = position_key(position);
    const TTProbe before = probe_table(searcher.table, key, 1);
    ASSERT_TRUE(before.found);
    SearchThread& t = *searcher.pool.threads[0];
    t.pos = position;
    const int score = search_excluding(t, searcher.table, full.move, full.score, 6);
    EXPECT_LT(score, full.score) << "only slower mates are left";
    if (t.pv_length[1] > 1) {
        EXPECT_NE(text_of(t.pv[1][1]), "d1d8");
    }
    const TTProbe after = probe_table(searcher.table, key, 1);
    EXPECT_TRUE(after.found);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_EQ(after.bound, before.bound);
    EXPECT_EQ(text_of(after.move), text_of(before.move));
}

// Only the pawn break g6 wins this rook ending, and its point lies deep. With the
// only move extended the search finds it at depth 13; without the extension it needs 15.
TEST(SingularSearch, OnlyWinningMoveIsFoundSooner) {
    load_fen("2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1");
    Searcher searcher;
    EXPECT_EQ(text_of(searcher.run(14).move), "g5g6");
}

// --- Histories ---

// True when every credit of the thread lies within +-HISTORY_MAX; `any` is set when one is not 0.
bool histories_in_bounds(const SearchThread& t, bool& any) {
    auto check = [&](int value) {
        any = any || value != 0;
        return value >= -HISTORY_MAX && value <= HISTORY_MAX;
    };
    for (const auto& side : t.history)
        for (const auto& from : side)
            for (int value : from)
                if (!check(value))
                    return false;
    for (const auto& piece : t.continuation)
        for (const ContinuationRow& row : piece)
            for (const auto& target_piece : row)
                for (std::int16_t value : target_piece)
                    if (!check(value))
                        return false;
    for (const auto& piece : t.capture_history)
        for (const auto& target : piece)
            for (std::int16_t value : target)
                if (!check(value))
                    return false;
    for (const auto& side : t.correction)
        for (std::int16_t value : side)
            if (!check(value) || std::abs(value) > CORRECTION_LIMIT_CP * CORRECTION_GRAIN)
                return false;
    return true;
}

// Long searches on two threads push the credits towards their bounds but never past them, and
// a new game empties them.
TEST(Histories, StayWithinBoundsAndAreClearedByANewGame) {
    Searcher searcher(2);
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r1bq1rk1/pp2ppbp/2np2p1/2n5/P3PP2/N1P2N2/1PB3PP/R1B1QRK1 b - - 0 1"}) {
        load_fen(fen);
        searcher.run(14);
    }
    for (const auto& thread : searcher.pool.threads) {
        bool any = false;
        EXPECT_TRUE(histories_in_bounds(*thread, any));
        EXPECT_TRUE(any) << "the searches gave credits";
    }
    clear_search_pool(searcher.pool);
    for (const auto& thread : searcher.pool.threads) {
        bool any = false;
        EXPECT_TRUE(histories_in_bounds(*thread, any));
        EXPECT_FALSE(any) << "a new game keeps no credit";
    }
}

// Ranked root moves: distinct, best first, the first the search's own move, as many as there are
// legal moves when fewer are asked for; the root's table entry keeps the search's own move, not
// that of a search with moves left out.
TEST(RankedRootMoves, AreDistinctBestFirstAndLeaveTheEntryAlone) {
    const struct {
        const char* fen;
        int expected;
    } cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 4},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 3}, // a king in the corner has three moves
    };
    for (const auto& c : cases) {
        load_fen(c.fen);
        Searcher searcher;
        SearchLimits limits{NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, 5};
        const SearchResult plain = searcher.search(limits, {});
        EXPECT_EQ(plain.line_count, 0) << c.fen;
        limits.lines = 4;
        const SearchResult ranked = searcher.search(limits, {});
        ASSERT_EQ(ranked.line_count, c.expected) << c.fen;
        EXPECT_EQ(text_of(ranked.lines[0].move), text_of(ranked.move)) << c.fen;
        for (int i = 1; i < ranked.line_count; ++i) {
            EXPECT_LE(ranked.lines[i].score, ranked.lines[i - 1].score) << c.fen;
            for (int j = 0; j < i; ++j)
                EXPECT_NE(text_of(ranked.lines[i].move), text_of(ranked.lines[j].move)) << c.fen;
        }
        const TTProbe entry = probe_table(searcher.table, position_key(position), 1);
        EXPECT_EQ(text_of(entry.move), text_of(ranked.move)) << c.fen;
    }
}

// A node limit stops the search at the first poll past it.
TEST(ModernSearch, NodeLimitStopsAtThePoll) {
    load_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    Searcher searcher;
    SearchLimits limits{NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, 0};
    limits.max_nodes = 20000;
    const SearchResult result = searcher.search(limits, {});
    EXPECT_GE(result.nodes, limits.max_nodes);
    EXPECT_LE(result.nodes, limits.max_nodes + 1024);
    EXPECT_TRUE(result.unfinished);
    EXPECT_NE(result.move.from, 0);
}

TEST(ModernSearch, DeadDrawEndsAtOnce) {
    load_fen("4k3/8/8/8/8/8/3N4/4K3 w - - 0 1");
    Searcher searcher;
    const SearchResult result = searcher.run(30);
    // Cell 0 lies in the board's border, so a from square of 0 means no move. A drawn root still
    // has to give one to play, although the search stops at depth 1 of the 30 allowed.
    EXPECT_NE(result.move.from, 0);
    EXPECT_EQ(result.score, 0);
    EXPECT_EQ(result.depth, 1);
}

TEST(ModernSearch, MateAndStalemateWithoutAMove) {
    Searcher searcher;
    load_fen("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    SearchResult result = searcher.run(5);
    EXPECT_EQ(result.move.from, 0);
    // The side to move is mated at the root itself, ply 1, hence + 1.
    EXPECT_EQ(result.score, -MATE_SCORE + 1);
    EXPECT_EQ(result.ending, RootEnding::MATED);
    load_fen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    result = searcher.run(5);
    EXPECT_EQ(result.move.from, 0);
    EXPECT_EQ(result.score, 0);
    EXPECT_EQ(result.ending, RootEnding::STALEMATE);
}

TEST(ModernSearch, RepetitionOfTheGameIsADraw) {
    // A bare king against king and queen: shuffling back into a position of the game record is
    // the draw that saves Black.
    Searcher searcher;
    load_fen("7k/8/8/8/8/8/8/3Q1K2 b - - 0 1");
    EXPECT_LT(searcher.run(4).score, -500);
    // Eight plies lead back to the same position, and the king on g8 with the queen on d1 has now
    // stood twice. Playing h8g8 again makes it the third time. The table still holds the losing
    // scores of the first search, and they must not hide the draw.
    play("h8g8 d1d2 g8h8 d2d1 h8g8 d1d2 g8h8 d2d1");
    const SearchResult result = searcher.run(4);
    EXPECT_EQ(text_of(result.move), "h8g8");
    EXPECT_EQ(result.score, 0);
}

TEST(ModernSearch, HardLimitStopsTheSearchOnTheFakeClock) {
    load_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const BoardState before = capture_state();
    Searcher searcher;
    SearchLimits limits;
    limits.allotment_seconds = 1.0;
    limits.hard_seconds = 0.05; // 50 readings
    fake_now = 0;
    const SearchHooks hooks{nullptr, nullptr, nullptr, fake_clock};
    const SearchResult result = searcher.search(limits, hooks);
    EXPECT_NE(result.move.from, 0);
    EXPECT_LT(result.depth, MODERN_MAX_DEPTH);
    EXPECT_LT(fake_now, 0.06);
    EXPECT_EQ(first_difference(before, capture_state()), "");
}

// A command abandons the search within an iteration, or while it ranks the next best root moves
// after one (an analysis showing several lines): either way nothing of the search is used.
TEST(ModernSearch, AbandonReturnsNoMove) {
    const auto abandon_while_ranking = [](const SearchReport& report) {
        if (report.depth == 8 && report.line == 1)
            request_abandon();
    };
    const struct {
        const char* name;
        SearchHooks hooks;
        int lines;
    } cases[] = {
        {"in an iteration", {request_abandon, nullptr, nullptr, nullptr}, 1},
        {"while ranking", {nullptr, nullptr, abandon_while_ranking, nullptr}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        const BoardState before = capture_state();
        Searcher searcher;
        SearchLimits limits{NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, 20};
        limits.lines = c.lines;
        const SearchResult result = searcher.search(limits, c.hooks);
        clear_search_requests();
        EXPECT_TRUE(result.abandoned);
        EXPECT_EQ(result.move.from, 0);
        EXPECT_EQ(first_difference(before, capture_state()), "");
    }
}

// The modern search's signature with its default evaluation, the network, and with the tapered
// one.
TEST(Bench, ModernNodeSignatureAtDepthEight) {
    const struct {
        const char* evaluation;
        long nodes;
    } cases[] = {{"network", 113824}, {"tapered", 160583}};
    for (const auto& c : cases) {
        EngineOptions options;
        options.arguments = {"bench", "8", "--search", "modern", "--evaluation", c.evaluation};
        options.timeout_seconds = 120;
        const auto run = run_engine(options);
        EXPECT_EQ(run.exit_status, 0);
        long total = 0;
        for (const std::string& line : lines_of(run.output))
            if (line.rfind("Nodes searched: ", 0) == 0)
                total = std::stol(line.substr(16));
        EXPECT_EQ(total, c.nodes) << c.evaluation << "\n" << run.output;
    }
}

} // namespace
