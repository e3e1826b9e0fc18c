// The network trainer: the scored line it reads, a fit that lowers the loss on a few positions,
// and a network file that reads back to the same quantised weights.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board_state.h"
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

} // namespace
