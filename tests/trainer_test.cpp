// The network trainer: the scored line it reads, a fit that lowers the loss on a few positions,
// a network file that reads back to the same quantised weights, and quantised scores close to
// the floating-point ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/setup.h"
#include "board_state.h"
#include "eval/accumulator.h"
#include "eval/network.h"
#include "network_training.h"
#include "training_set.h"
#include "tuning_data.h"

namespace {

using namespace tarvik;

struct ScoredCase {
    const char* name;
    const char* line;
    const char* reason; // nullptr: a position
    int score;
};

const ScoredCase SCORED_CASES[] = {
    {"score", "4k3/8/8/8/8/8/4P3/4K3 b - - ce -35; c9 \"1-0\";\n", nullptr, -35},
    {"no_score", "4k3/8/8/8/8/8/4P3/4K3 b - - c9 \"1-0\";\n",
     "expected ce SCORE; after the four FEN fields", 0},
    {"bad_score", "4k3/8/8/8/8/8/4P3/4K3 b - - ce 3x; c9 \"1-0\";\n",
     "the score in ce SCORE; is not a number of centipawns", 0},
};

class ScoredLineTest : public ::testing::TestWithParam<ScoredCase> {};

TEST_P(ScoredLineTest, ReadsOrGivesTheReason) {
    const ScoredCase& c = GetParam();
    std::string fen;
    int score = 0;
    float result = -1;
    const char* reason = parse_scored_line(c.line, fen, score, result);
    if (c.reason == nullptr) {
        ASSERT_EQ(reason, nullptr) << reason;
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(result, 1.0f);
    } else {
        ASSERT_NE(reason, nullptr);
        EXPECT_STREQ(reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ScoredLineTest, ::testing::ValuesIn(SCORED_CASES),
                         tarvik_test::case_name<ScoredCase>);

// A few positions, scores and results that disagree with random weights.
const char* const FIXTURE =
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - ce -30; c9 \"1/2-1/2\";\n"
    "4k3/8/8/8/8/8/3QP3/4K3 w - - ce 900; c9 \"1-0\";\n"
    "4k3/8/8/8/8/8/3QP3/4K3 b - - ce -900; c9 \"1-0\";\n"
    "3qk3/8/8/8/8/8/4P3/4K3 w - - ce -850; c9 \"0-1\";\n"
    "r3k3/8/8/8/8/8/8/4K2R w - - ce 10; c9 \"1/2-1/2\";\n";

std::vector<TrainingPosition> fixture_positions() {
    std::vector<TrainingPosition> set;
    std::FILE* file = std::tmpfile();
    std::fputs(FIXTURE, file);
    std::rewind(file);
    std::string error;
    EXPECT_TRUE(read_training_file(file, set, error)) << error;
    std::fclose(file);
    return set;
}

TEST(TrainerTest, ViewsAndTargetsFromTheSideToMove) {
    const std::vector<TrainingPosition> set = fixture_positions();
    ASSERT_EQ(set.size(), 5u);
    // The same pieces with the other side to move: the two views trade places.
    for (int k = 0; k < set[1].count; ++k) {
        EXPECT_EQ(set[1].features[0][k], set[2].features[1][k]);
        EXPECT_EQ(set[1].features[1][k], set[2].features[0][k]);
    }
    EXPECT_EQ(set[1].result, 1.0f);
    EXPECT_EQ(set[2].result, 0.0f);
    EXPECT_GT(set[1].score_share, 0.9f);
    EXPECT_LT(set[2].score_share, 0.1f);
}

TEST(TrainerTest, LossFallsOverEpochs) {
    std::vector<TrainingPosition> set = fixture_positions();
    FloatNetwork net;
    init_network(net, 7);
    TrainingOptions options;
    options.batch = 2;
    options.epochs = 5;
    options.rate = 0.01;
    options.threads = 2;
    const double before = training_loss(net, set.data(), 5, options.score_share, 1);
    const double after = train_network(net, set, {}, options, nullptr);
    EXPECT_LT(after, before * 0.8);
    // Threads share the positions out: the same loss however many there are.
    EXPECT_NEAR(training_loss(net, set.data(), 5, options.score_share, 1),
                training_loss(net, set.data(), 5, options.score_share, 3), 1e-12);
}

TEST(TrainerTest, WrittenNetworkReadsBackTheSame) {
    FloatNetwork net;
    init_network(net, 11);
    net.weights[OUTPUT_BIAS_AT] = -0.37f;
    auto written = std::make_unique<Network>();
    quantise_network(net, *written);
    const std::string path = ::testing::TempDir() + "trainer_test.nnue";
    ASSERT_TRUE(write_network(path.c_str(), *written));
    auto read = std::make_unique<Network>();
    ASSERT_EQ(read_network(path.c_str(), *read), NetworkRead::READ);
    EXPECT_EQ(network_file_bytes(*read), network_file_bytes(*written));
    EXPECT_EQ(read->output_bias, written->output_bias);
    EXPECT_EQ(read->feature_weights[NETWORK_INPUTS - 1][NETWORK_HIDDEN - 1],
              written->feature_weights[NETWORK_INPUTS - 1][NETWORK_HIDDEN - 1]);
    std::remove(path.c_str());
}

// Positions of every phase, with castling rights, en passant and pawns about to promote.
const char* const SAMPLE_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "rnbqkb1r/pp1p1ppp/4pn2/2pP4/2P5/8/PP2PPPP/RNBQKBNR w KQkq c6 0 4",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "4k3/8/8/8/8/8/3QP3/4K3 w - - 0 1",
    "3qk3/8/8/8/8/8/4P3/4K3 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
    "2kr3r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/2KR3R b - - 0 1",
};
// The quantised network may differ from its floating-point original by this much: the feature
// weights are rounded to 1/255, the output weights to 1/256 and the score to whole centipawns
// (the differences on these positions are 1 to 6).
constexpr double QUANTISED_TOLERANCE_CP = 8;
constexpr float OUTPUT_SPREAD = 8;

// Random weights with output weights as large as a trained network's, so that the scores span
// hundreds of centipawns.
FloatNetwork spread_network(std::uint64_t seed, float output_bias) {
    FloatNetwork net;
    init_network(net, seed);
    for (int i = OUTPUT_WEIGHTS_AT; i < OUTPUT_BIAS_AT; ++i)
        net.weights[i] *= OUTPUT_SPREAD;
    net.weights[OUTPUT_BIAS_AT] = output_bias;
    return net;
}

TEST(TrainerTest, QuantisedNetworkScoresAsTheFloatingPointOne) {
    const FloatNetwork net = spread_network(5, 0.1f);
    auto quantised = std::make_unique<Network>();
    quantise_network(net, *quantised);
    double largest = 0;
    for (const char* fen : SAMPLE_FENS) {
        Position pos{};
        ASSERT_TRUE(read_fen(pos, fen)) << fen;
        const double expected = network_centipawns(net, training_position(pos, 0, 0.5f));
        EXPECT_NEAR(evaluate_network(*quantised, pos), expected, QUANTISED_TOLERANCE_CP) << fen;
        largest = std::max(largest, std::abs(expected));
    }
    EXPECT_GT(largest, 100.0); // the comparison is not between scores near zero
}

// Training can go on from a network file: its weights, made floating point again, round back to
// the same file.
TEST(TrainerTest, DequantisedNetworkQuantisesBackTheSame) {
    const FloatNetwork net = spread_network(12, 0.23f);
    auto first = std::make_unique<Network>();
    quantise_network(net, *first);
    FloatNetwork again;
    dequantise_network(*first, again);
    auto second = std::make_unique<Network>();
    quantise_network(again, *second);
    EXPECT_EQ(network_file_bytes(*second), network_file_bytes(*first));
}

} // namespace
