// The modern search's staged move picker: every generated move comes out exactly once, the hash
// move first and never again, a stale hash move never, and the scores handed out never rise,
// with empty histories and with histories at their bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "board_state.h"
#include "search/modern_ordering.h"
#include "search/modern_search.h"

namespace {

using namespace tarvik;
using namespace tarvik_test;

struct PickerCase {
    const char* name;
    const char* fen;
    const char* hash_move; // "" for none
    bool hash_move_playable;
};

// clang-format off
const PickerCase PICKER_CASES[] = {
    {"InitialNoHashMove", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", false},
    {"InitialQuietHashMove", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3",
     true},
    {"KiwipeteCaptureHashMove",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e5f7", true},
    {"KiwipeteCastlingHashMove",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1", true},
    {"StaleHashMoveFromAnotherPosition",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "g1f3", false},
    {"PromotionsAndEnPassant", "4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1", "b7b8n", true},
    {"InCheck", "4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", "e1d2", true},
};
// clang-format on

class StagedPicker : public ::testing::TestWithParam<PickerCase> {};

// Histories at their bounds, a previous move's continuation row among them, score quiet moves
// and captures as high and as low as they go.
void fill_histories(SearchThread& t) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> credit(-HISTORY_MAX, HISTORY_MAX);
    for (auto& side : t.history)
        for (auto& from : side)
            for (int& value : from)
                value = credit(random);
    for (auto& piece : t.continuation)
        for (ContinuationRow& row : piece)
            for (auto& target_piece : row)
                for (std::int16_t& value : target_piece)
                    value = static_cast<std::int16_t>(credit(random));
    for (auto& piece : t.capture_history)
        for (auto& target : piece)
            for (std::int16_t& value : target)
                value = static_cast<std::int16_t>(credit(random));
    t.stack[0].continuation = &t.continuation[W_KNIGHT - 1][history_square(F3)];
}

TEST_P(StagedPicker, EveryMoveOnceHashMoveFirstScoresNeverRise) {
    const PickerCase& c = GetParam();
    load_fen(c.fen);
    position.ply = 1;
    MoveList generated;
    generate_moves(position, generated);
    std::map<std::string, int> expected;
    for (int i = 0; i < generated.count; ++i)
        ++expected[text_of(generated.moves[i])];

    // The table's move as a probe gives it: from, to and promotion. A stale one names squares
    // only.
    Move hash = NO_MOVE;
    const std::string hash_text = c.hash_move;
    for (int i = 0; i < generated.count; ++i)
        if (text_of(generated.moves[i]) == hash_text)
            hash = generated.moves[i];
    if (!hash_text.empty() && hash.from == 0) {
        hash.from = sq(hash_text.substr(0, 2).c_str());
        hash.to = sq(hash_text.substr(2, 2).c_str());
    }
    auto thread = std::make_unique<SearchThread>();
    for (const bool full_histories : {false, true}) {
        SCOPED_TRACE(full_histories ? "full histories" : "empty histories");
        clear_search_thread(*thread);
        thread->stack[0].continuation = nullptr;
        if (full_histories)
            fill_histories(*thread);
        thread->pos = position;
        sum_pieces(thread->pos, thread->sums);
        tarvik::StagedPicker staged;
        start_staged_moves(staged, *thread, hash);
        std::map<std::string, int> handed_out;
        Move* move = nullptr;
        int score = 0, previous = 0, count = 0;
        while (next_staged_move(staged, *thread, move, score)) {
            const std::string text = text_of(*move);
            if (count == 0)
                EXPECT_EQ(text == c.hash_move, c.hash_move_playable) << "first: " << text;
            else
                EXPECT_LE(score, previous) << text << " after a move scored " << previous;
            ++handed_out[text];
            previous = score;
            ++count;
        }
        EXPECT_EQ(handed_out, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modern, StagedPicker, ::testing::ValuesIn(PICKER_CASES),
                         case_name<PickerCase>);

} // namespace
