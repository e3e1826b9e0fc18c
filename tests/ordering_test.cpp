// Move ordering: the score of each kind of move, shown by where it lands next to a quiet probe
// move whose history credit puts it just above or just below that score; and the sort itself.
#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "search/ordering.h"

#include "board_state.h"

using namespace tarvik;
using tarvik_test::text_of;
using tarvik_test::texts_of;

namespace {

constexpr int QUIET = -10000; // base score of a move to an empty square

int index_of(const MoveList& list, const std::string& text) {
    for (int i = 0; i < list.count; ++i)
        if (text_of(list.moves[i]) == text)
            return i;
    return -1;
}

// A missing move is reported without ending the test, and NO_MOVE is returned so that no entry is
// read at index -1.
Move find(const MoveList& list, const std::string& text) {
    const int i = index_of(list, text);
    EXPECT_GE(i, 0) << text;
    return i >= 0 ? list.moves[i] : NO_MOVE;
}

class OrderingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tarvik_test::reset_engine_state();
        reset_search_tables();
        follow_pv = false;
        // Away from ply 1, pv_table[1][ply] and pv_table[ply][ply] are different cells, so the
        // tests can tell which row is read.
        position.ply = 2;
    }

    // Loading the FEN must leave the search tables, position.ply and captures_only alone: tests
    // set them first and expect them to count in the ordering that follows.
    MoveList generated(const char* fen) {
        EXPECT_TRUE(set_position_from_fen(fen)) << fen;
        MoveList list;
        generate_moves(position, list);
        return list;
    }

    // True when `target` is ordered before the quiet `probe` whose history credit makes the
    // probe score `probe_score`.
    bool ordered_before_probe(const char* fen, const std::string& target, const std::string& probe,
                              int probe_score) {
        MoveList list = generated(fen);
        const Move p = find(list, probe);
        // A quiet move scores QUIET plus its history credit, so the credit is the wanted score
        // less QUIET. To put the probe at 854, it gets 854 + 10000 = 10854. The probe must be a
        // quiet move without a killer or principal-variation bonus, or its score would shift.
        history_table[p.from][p.to] = probe_score - QUIET;
        order_moves(list);
        // The credit is taken away again so that the next ordering starts from the same table.
        // Credit given to other moves by the test is not touched.
        history_table[p.from][p.to] = 0;
        return index_of(list, target) < index_of(list, probe);
    }

    // Checks that `target` scores exactly `score` in the current tables.
    void expect_score(const char* fen, const std::string& target, const std::string& probe,
                      int score, const char* what) {
        // order_moves clears follow_pv when the line's move is not in the list, so the flag is
        // restored to give both orderings the same start. The probe is placed one point below and
        // one above the expected score because a tie would be decided by the sort's swaps and not
        // by the scores.
        const bool saved = follow_pv;
        EXPECT_TRUE(ordered_before_probe(fen, target, probe, score - 1)) << what;
        follow_pv = saved;
        EXPECT_FALSE(ordered_before_probe(fen, target, probe, score + 1)) << what;
        follow_pv = saved;
    }
};

// The expected numbers fit together: a pawn counts 100, a knight 310, a queen 955 and a king 4500
// as attacker. Pawn takes queen is 955 - 100 = 855, queen takes knight 310 - 955 = -645, and king
// takes pawn 100 - 4500 = -4400. A black ghost counts 0 as victim, so the knight landing on it
// scores -310, while a white ghost counts 100.
TEST_F(OrderingTest, CaptureScoresAreVictimLessAttacker) {
    struct Case {
        const char* fen;
        const char* move;
        const char* probe;
        int score;
        const char* what;
    } cases[] = {
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", "e1f1", 855, "pawn takes queen"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", "e1f1", -4400, "king takes pawn"},
        {"4k3/8/8/8/3n4/8/8/3QK3 w - - 0 1", "d1d4", "e1f1", -645, "queen takes knight"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "e1d1", -100,
         "white en passant takes the black ghost, worth nothing"},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", "e8d8", 0,
         "black en passant takes the white ghost, worth a pawn"},
        {"4k3/8/8/3pP3/4N3/8/8/4K3 w - d6 0 1", "e4d6", "e1d1", -310,
         "a knight landing on the ghost's square captures the ghost"},
    };
    for (const Case& c : cases)
        expect_score(c.fen, c.move, c.probe, c.score, c.what);
}

TEST_F(OrderingTest, KillerBonuses) {
    const char* fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    MoveList list = generated(fen);
    const Move a = find(list, "a1a5"), b = find(list, "a1b1");

    killer_move1[position.ply] = a;
    killer_move2[position.ply] = b;
    expect_score(fen, "a1a5", "e1f1", QUIET + 1000, "newer killer");
    expect_score(fen, "a1b1", "e1f1", QUIET + 500, "older killer");

    // With one move in both slots only the larger bonus applies: -9000, not -8500.
    killer_move2[position.ply] = a;
    expect_score(fen, "a1a5", "e1f1", QUIET + 1000, "the same move in both slots");

    // Killers of another ply give nothing here.
    killer_move1[position.ply + 1] = b;
    killer_move2[position.ply] = NO_MOVE;
    // The rook move to a5 still holds the first slot of this ply, so b1 could only gain from the
    // entry one ply further on; it must stay at -10000.
    expect_score(fen, "a1b1", "e1f1", QUIET, "killer of the next ply");

    // History credit and killer bonus add up.
    history_table[b.from][b.to] = 70;
    killer_move1[position.ply] = b;
    // -10000 + 70 + 1000 = -8930. The probe is a different from-to pair, so resetting its credit
    // between orderings leaves the 70 in place.
    expect_score(fen, "a1b1", "e1f1", QUIET + 70 + 1000, "killer with history");
}

TEST_F(OrderingTest, PrincipalVariationMove) {
    const char* fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    MoveList list = generated(fen);
    const Move pv = find(list, "a1a7");
    position.ply = 3;
    pv_table[1][position.ply] = pv; // the previous iteration's line is row 1
    // A different move in the row of the current ply: if that row were read instead of row 1, a1a2
    // would get the bonus and a1a7 would miss its expected score.
    pv_table[position.ply][position.ply] = find(list, "a1a2");
    history_table[pv.from][pv.to] = 4000;
    killer_move1[position.ply] = pv;

    // Neither history credit nor killer bonus on top of the bonus.
    follow_pv = true;
    // The expected score is 90000. Adding the history credit and killer bonus set above would make
    // it 95000, which the upper probe at 90001 would reveal.
    expect_score(fen, "a1a7", "e1f1", QUIET + 100000, "principal-variation move");
    EXPECT_TRUE(follow_pv) << "the line goes on while its move is in the list";

    // Not walking the line: an ordinary killer with history.
    follow_pv = false;
    // The same tables now give -10000 + 4000 + 1000 = -5000, so the large bonus depends on
    // follow_pv and not just on the table entry.
    expect_score(fen, "a1a7", "e1f1", QUIET + 4000 + 1000, "same move off the line");
    EXPECT_FALSE(follow_pv);

    Move absent = NO_MOVE; // e1e3: no king move of the list
    absent.from = 30;
    absent.to = 54;
    pv_table[1][position.ply] = absent;
    follow_pv = true;
    order_moves(list);
    EXPECT_FALSE(follow_pv) << "a list without the line's move leaves the line";

    MoveList empty;
    follow_pv = true;
    order_moves(empty);
    EXPECT_FALSE(follow_pv) << "an empty list leaves the line";
}

TEST_F(OrderingTest, FullWidthListOrder) {
    // Principal-variation move, then captures and killers by score, then quiet moves by history.
    MoveList list = generated("4k3/8/8/3q1r2/4P3/8/1N6/R3K3 w - - 0 1");
    // The expected scores run 90000 for a1a8, 855 for the pawn taking the queen, less for the pawn
    // taking the rook, -9000 for the killer b2c4 and -9700 for b2d3. The remaining quiet moves tie
    // at -10000, so their mutual order is not checked.
    const Move pv = find(list, "a1a8"), killer = find(list, "b2c4"), quiet = find(list, "b2d3");
    pv_table[1][position.ply] = pv;
    follow_pv = true;
    killer_move1[position.ply] = killer;
    history_table[quiet.from][quiet.to] = 300;
    order_moves(list);
    const std::vector<std::string> order = texts_of(list);
    ASSERT_GT(order.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"a1a8", "e4d5", "e4f5", "b2c4", "b2d3"}));
    for (int i = 5; i < list.count; ++i)
        EXPECT_EQ(list.moves[i].captured, EMPTY) << order[static_cast<std::size_t>(i)];
}

TEST_F(OrderingTest, CaptureOnlyListTakesKillersButNoHistory) {
    const char* fen = "4k3/1P6/8/3q1r2/4P3/8/8/4K3 w - - 0 1";
    // Set before generating, because the move generator and the scoring both depend on it: the
    // list shrinks to captures and promotions, and history stops counting.
    position.captures_only = 1;
    MoveList list = generated(fen);
    EXPECT_EQ(list.count, 6); // two captures and four promotions
    const Move knight = find(list, "b7b8n"), rook_capture = find(list, "e4f5");

    // If history counted here, the knight promotion would lead the list. Without it the score is
    // an empty victim less the pawn, 0 - 100 = -100, behind both captures.
    history_table[knight.from][knight.to] = 100000;
    order_moves(list);
    std::vector<std::string> order = texts_of(list);
    EXPECT_EQ(order[0], "e4d5");
    EXPECT_EQ(order[1], "e4f5") << "a quiet promotion scores -100 whatever its history";

    // The list is generated afresh because order_moves has rearranged the old one. The four
    // promotions share their from and to squares, so a killer match has to look at the promotion
    // piece as well.
    list = generated(fen);
    killer_move1[position.ply] = knight; // matches the knight promotion only
    order_moves(list);
    order = texts_of(list);
    EXPECT_EQ(order[0], "b7b8n") << "-100 + 1000 beats the pawn taking the queen (855)";
    EXPECT_EQ(order[1], "e4d5");

    list = generated(fen);
    // With the killer gone, e4d5 would lead again at 855. Only the principal-variation bonus can
    // lift e4f5 above it, so the bonus also holds in capture-only lists.
    killer_move1[position.ply] = NO_MOVE;
    pv_table[1][position.ply] = rook_capture;
    follow_pv = true;
    order_moves(list);
    EXPECT_EQ(texts_of(list)[0], "e4f5");
    EXPECT_TRUE(follow_pv);
}

TEST_F(OrderingTest, OneMoveListIsUnchanged) {
    MoveList list = generated("7k/8/8/8/8/8/8/K7 w - - 0 1");
    // Cutting the count leaves just the first generated king move. Making that move the line's
    // move as well sends it through the bonus path, after which each field must still be the same.
    list.count = 1;
    const Move before = list.moves[0];
    pv_table[1][position.ply] = before;
    follow_pv = true;
    order_moves(list);
    const Move after = list.moves[0];
    EXPECT_EQ(after.from, before.from);
    EXPECT_EQ(after.to, before.to);
    EXPECT_EQ(after.captured, before.captured);
    EXPECT_EQ(after.en_passant, before.en_passant);
    EXPECT_EQ(after.promotion, before.promotion);
    EXPECT_EQ(after.castle, before.castle);
    EXPECT_EQ(after.captured_slot, before.captured_slot);
}

TEST(SortMoves, EqualScoresEndWhereTheQuicksortLeavesThem) {
    // Worked through by hand: a stable sort would give 0 2 4 3 1.
    Move moves[5];
    for (int i = 0; i < 5; ++i) {
        moves[i] = NO_MOVE;
        // The from field serves as a tag with the entry's original index, so entries with equal
        // scores can be told apart after sorting.
        moves[i].from = static_cast<std::uint8_t>(i);
    }
    int scores[5] = {5, 1, 5, 3, 5};
    // The first pivot is the middle score, 5. Swapping entries 0 and 4, then 1 and 2, gives tags 4
    // 2 1 3 0. The right part, with scores 1 3 5, is reversed to 0 3 1, and the left pair 4 2 is
    // swapped although its scores are equal, which ends in 2 4 0 3 1.
    sort_moves(moves, scores, 0, 4);
    std::vector<int> from;
    for (const Move& m : moves)
        from.push_back(m.from);
    EXPECT_EQ(from, (std::vector<int>{2, 4, 0, 3, 1}));
    EXPECT_EQ(std::vector<int>(scores, scores + 5), (std::vector<int>{5, 5, 5, 3, 1}));
}

// The quicksort as a plain recursion, sorting everything at once: the order the search's sort,
// done only as far as the search goes, must reproduce entry by entry.
void reference_quicksort(std::vector<int>& from, std::vector<int>& scores, int lo, int hi) {
    // An empty range, such as 0 to -1 for no moves, falls straight through. The right part is
    // handled by recursion and the left by going round the loop again.
    while (hi > lo) {
        // The choice of the middle entry, rounded down, decides where ties end up, so it is part
        // of the order to be reproduced.
        const int pivot = scores[(lo + hi) / 2];
        int i = lo, j = hi;
        do {
            while (scores[i] > pivot)
                ++i;
            while (scores[j] < pivot)
                --j;
            // Both scans stop at scores equal to the pivot, so equal entries are swapped too,
            // which makes the sort unstable. When i and j meet, the entry is swapped with itself
            // and both indexes move on, which ends the loop.
            if (i <= j) {
                std::swap(scores[i], scores[j]);
                std::swap(from[i], from[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (hi > i)
            reference_quicksort(from, scores, i, hi);
        // An entry left between j and i equals the pivot and is already in its final place, so
        // neither part includes it.
        hi = j;
    }
}

TEST(SortMoves, SortingAsFarAsNeededPlacesEveryEntryAsTheWholeSort) {
    // The fixed seed gives the same trials on each run, so a reported trial number can be
    // reproduced.
    std::mt19937 random(20261222);
    for (int trial = 0; trial < 2000; ++trial) {
        // Counts run from 0 to 69, which includes the empty list and the single entry, and the
        // index still fits the 8-bit from field.
        const int count = static_cast<int>(random() % 70);
        const int distinct = 1 + static_cast<int>(random() % 8); // few values: many ties
        std::vector<int> scores(static_cast<std::size_t>(count)), from(scores.size());
        Move moves[MAX_MOVES], whole_moves[MAX_MOVES];
        int sorted_scores[MAX_MOVES], whole_scores[MAX_MOVES];
        for (int i = 0; i < count; ++i) {
            // Scores are multiples of 100 from -300 up to at most 400. With one distinct value the
            // whole list is a tie.
            scores[i] = static_cast<int>(random() % distinct) * 100 - 300;
            from[i] = i;
            moves[i] = NO_MOVE;
            moves[i].from = static_cast<std::uint8_t>(i);
            whole_moves[i] = moves[i];
            sorted_scores[i] = whole_scores[i] = scores[i];
        }
        reference_quicksort(from, scores, 0, count - 1);

        SortState state;
        start_sort(state, 0, count - 1);
        // The search settles one entry at a time, and sometimes stops early.
        const int taken = random() % 4 == 0 ? static_cast<int>(random() % (count + 1)) : count;
        for (int k = 0; k < taken; ++k) {
            // One step may settle more than entry k, so sort_through is called only once k reaches
            // the settled count. Entries below that count must already be final.
            if (k >= state.settled)
                sort_through(moves, sorted_scores, state, k);
            // Comparing the original index and not just the score shows that ties land in the same
            // places as in the reference sort.
            ASSERT_EQ(moves[k].from, from[k]) << "trial " << trial << " entry " << k;
            ASSERT_EQ(sorted_scores[k], scores[k]);
        }
        sort_moves(whole_moves, whole_scores, 0, count - 1);
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(whole_moves[k].from, from[k])
                << "trial " << trial << " whole sort, entry " << k;
    }
}

} // namespace
