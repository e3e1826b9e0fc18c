// The evaluation network: accumulators brought up to date move by move agree with sums from
// scratch, colour-mirrored twins score alike, the portable and AVX2 outputs agree, and a network
// file that cannot be used is refused with its reason while the network in use stays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "board_state.h"
#include "engine/network_option.h"
#include "eval/accumulator.h"
#include "eval/builtin_network.h"
#include "eval/network.h"
#include "search/search_pool.h"
#include "search/transposition.h"

namespace {

using namespace tarvik;

// Random weights in the ranges a trained network keeps to, the same every run.
std::unique_ptr<Network> random_network(unsigned seed) {
    auto net = std::make_unique<Network>();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> feature(-300, 300);
    std::uniform_int_distribution<int> output(-NETWORK_OUTPUT_WEIGHT_MAX,
                                              NETWORK_OUTPUT_WEIGHT_MAX);
    for (auto& row : net->feature_weights)
        for (std::int16_t& w : row)
            w = static_cast<std::int16_t>(feature(random));
    for (std::int16_t& b : net->feature_biases)
        b = static_cast<std::int16_t>(feature(random) + 100);
    for (std::int16_t& w : net->output_weights)
        w = static_cast<std::int16_t>(output(random));
    net->output_bias = feature(random) * 50;
    return net;
}

Position position_of(const char* fen) {
    Position pos{};
    EXPECT_TRUE(read_fen(pos, fen)) << fen;
    pos.ply = 1;
    return pos;
}

std::string write_bytes(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

bool same_accumulator(const Accumulator& a, const Accumulator& b) {
    return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

// The legal moves of `pos`, in generation order.
std::vector<Move> legal_moves_of(Position& pos) {
    MoveList list;
    generate_moves(pos, list);
    std::vector<Move> legal;
    for (int i = 0; i < list.count; ++i) {
        Move& move = list.moves[i];
        make_move(pos, move);
        if (move_is_legal(pos, move))
            legal.push_back(move);
        unmake_move(pos, move);
    }
    return legal;
}

bool is_special(const Position& pos, const Move& m) {
    const bool pawn = pos.board[m.from] == W_PAWN || pos.board[m.from] == B_PAWN;
    const bool double_step = pawn && (m.to == m.from + 24 || m.to + 24 == m.from);
    return m.castle != NO_CASTLE || m.en_passant || m.promotion != 0 || double_step ||
           is_piece(m.captured);
}

// Starts with castling both ways, en passant, promotions and captures within reach; in Chess960
// kings that castle onto their rook's square or stay where they are.
const struct {
    const char* fen;
    bool chess960;
} STARTS[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", false},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false},
    {"r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1", false},
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", true},
    {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", true},
};

// Random games, the same every run: after every move (each legal move of each position, and
// the one played) the accumulator updated from its parent equals one summed from scratch, and
// after the move is taken back the parent's still equals the position's own sums.
TEST(NetworkTest, IncrementalAccumulatorEqualsRecomputation) {
    constexpr int GAMES_PER_START = 4;
    constexpr int PLIES_PER_GAME = 80;
    const auto net = random_network(1);
    std::mt19937 random(20270101);
    auto line = std::make_unique<NetworkLine>();
    Accumulator fresh;
    for (const auto& [start, in_chess960] : STARTS) {
        chess960 = in_chess960;
        for (int game = 0; game < GAMES_PER_START; ++game) {
            Position pos = position_of(start);
            refresh_accumulator(*net, pos, line->at[0]);
            for (int n = 0; n < PLIES_PER_GAME && n + 1 < MAX_PLY; ++n) {
                std::vector<Move> legal = legal_moves_of(pos);
                if (legal.empty())
                    break;
                for (Move& move : legal) {
                    const int piece = pos.board[move.from];
                    update_accumulator(*net, line->at[n], line->at[n + 1], move, piece);
                    make_move(pos, move);
                    refresh_accumulator(*net, pos, fresh);
                    ASSERT_TRUE(same_accumulator(line->at[n + 1], fresh))
                        << start << " ply " << n << " " << tarvik_test::text_of(move);
                    unmake_move(pos, move);
                    refresh_accumulator(*net, pos, fresh);
                    ASSERT_TRUE(same_accumulator(line->at[n], fresh))
                        << start << " ply " << n << " after taking back "
                        << tarvik_test::text_of(move);
                }
                // Special moves are rare in random play: half the time one of them is played.
                std::vector<Move> special;
                for (const Move& move : legal)
                    if (is_special(pos, move))
                        special.push_back(move);
                const std::vector<Move>& pool = !special.empty() && random() % 2 ? special : legal;
                Move move = pool[random() % pool.size()];
                const int piece = pos.board[move.from];
                update_accumulator(*net, line->at[n], line->at[n + 1], move, piece);
                make_move(pos, move);
                ++pos.ply;
            }
        }
    }
    chess960 = false;
}

// The colour-mirrored twin: ranks flipped, colours swapped, the other side to move.
const char* const MIRROR_PAIRS[][2] = {
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
     "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq -"},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/4p1p1/8/1r3P1K/kp5R/3P4/2P5/8 b - - 0 1"},
    {"4k3/8/8/8/8/8/3QP3/4K3 w - - 0 1", "4k3/3qp3/8/8/8/8/8/4K3 b - - 0 1"},
};

TEST(NetworkTest, MirroredTwinsScoreAlike) {
    const auto net = random_network(2);
    for (const auto& pair : MIRROR_PAIRS)
        EXPECT_EQ(evaluate_network(*net, position_of(pair[0])),
                  evaluate_network(*net, position_of(pair[1])))
            << pair[0];
}

TEST(NetworkTest, PortableAndAvx2OutputsAgree) {
    if (!network_avx2_available())
        GTEST_SKIP() << "this processor has no AVX2: only the portable output runs here";
    std::mt19937 random(7);
    int compared = 0;
    for (unsigned seed = 3; seed < 6; ++seed) {
        const auto net = random_network(seed);
        for (const auto& [start, in_chess960] : STARTS) {
            chess960 = in_chess960;
            Position pos = position_of(start);
            for (int n = 0; n < 40; ++n) {
                Accumulator acc;
                refresh_accumulator(*net, pos, acc);
                for (int side : {WHITE, BLACK}) {
                    ASSERT_EQ(network_output_scalar(*net, acc, side),
                              network_output_avx2(*net, acc, side))
                        << start << " ply " << n;
                    ++compared;
                }
                std::vector<Move> legal = legal_moves_of(pos);
                if (legal.empty())
                    break;
                make_move(pos, legal[random() % legal.size()]);
                ++pos.ply;
            }
        }
    }
    chess960 = false;
    EXPECT_GT(compared, 500);
}

// The search evaluates with the network on every thread: helpers share it read-only.
TEST(NetworkTest, ModernSearchOnTwoThreadsEvaluatesWithTheNetwork) {
    const auto net = random_network(12);
    SearchPool pool;
    ASSERT_EQ(set_search_threads(pool, 2), 2);
    TranspositionTable table;
    ASSERT_TRUE(resize_table(table, 1));
    for (const auto& [start, in_chess960] : STARTS) {
        chess960 = in_chess960;
        const Position root = position_of(start);
        SearchLimits limits{0, 0, 6};
        limits.allotment_seconds = limits.hard_seconds = 1e9;
        limits.network = net.get();
        clear_table(table);
        const SearchResult result = search_with_pool(pool, root, table, limits, SearchHooks{});
        Position pos = root;
        bool legal = false;
        for (const Move& move : legal_moves_of(pos))
            legal = legal || (move.from == result.move.from && move.to == result.move.to);
        EXPECT_TRUE(legal) << start;
        EXPECT_GE(result.depth, 6) << start;
    }
    chess960 = false;
}

// The search gets a network only when Evaluation names it: the built-in one, or the one read
// from EvalFile until an empty path goes back to the built-in one.
TEST(NetworkTest, EvaluationOptionChoosesTheNetworkInUse) {
    ASSERT_NE(builtin_network(), nullptr);
    const auto net = random_network(13);
    const std::string path = write_bytes("network_choice.nnue", network_file_bytes(*net));
    const char* problem = "";
    ASSERT_TRUE(set_eval_file("", problem));
    EXPECT_EQ(search_network(), builtin_network()); // the default
    ASSERT_TRUE(select_evaluation("tapered"));
    EXPECT_EQ(search_network(), nullptr);
    ASSERT_TRUE(select_evaluation("network"));
    EXPECT_EQ(search_network(), builtin_network());
    ASSERT_TRUE(set_eval_file(path.c_str(), problem));
    ASSERT_NE(search_network(), nullptr);
    EXPECT_NE(network_in_use(), builtin_network());
    EXPECT_EQ(search_network(), network_in_use());
    EXPECT_FALSE(select_evaluation("neural"));
    EXPECT_EQ(search_network(), network_in_use());
    ASSERT_TRUE(select_evaluation("Tapered"));
    EXPECT_EQ(search_network(), nullptr);
    ASSERT_TRUE(select_evaluation("network"));
    ASSERT_TRUE(set_eval_file("", problem));
    EXPECT_EQ(network_in_use(), builtin_network());
    std::remove(path.c_str());
}

// The program carries the network file of its sources, byte for byte.
TEST(NetworkTest, BuiltInNetworkIsTheDataFile) {
    ASSERT_NE(builtin_network(), nullptr);
    auto file = std::make_unique<Network>();
    const std::string path = std::string(TARVIK_SOURCE_DIR) + "/data/tarvik.nnue";
    ASSERT_EQ(read_network(path.c_str(), *file), NetworkRead::READ);
    EXPECT_EQ(network_file_bytes(*builtin_network()), network_file_bytes(*file));
}

// --- The file ---

// Writes a fresh checksum over a file's changed bytes.
void reseal(std::string& bytes) {
    const std::uint32_t sum =
        network_checksum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
}

// Where the first output weight's low byte lies in the file.
constexpr long OUTPUT_WEIGHTS_OFFSET =
    4L * NETWORK_HEADER_WORDS + 2L * NETWORK_INPUTS * NETWORK_HIDDEN + 2L * NETWORK_HIDDEN;

struct BadFileCase {
    const char* name;
    // Turns a good file's bytes into the case's; null: no file at all.
    void (*spoil)(std::string& bytes);
    NetworkRead read;
    const char* problem;
};

const BadFileCase BAD_FILES[] = {
    {"missing", nullptr, NetworkRead::MISSING, "it cannot be read"},
    {"truncated", [](std::string& b) { b.resize(b.size() / 2); }, NetworkRead::WRONG_SIZE,
     "its size is not that of a network file"},
    {"empty", [](std::string& b) { b.clear(); }, NetworkRead::WRONG_SIZE,
     "its size is not that of a network file"},
    {"longer", [](std::string& b) { b += "more"; }, NetworkRead::WRONG_SIZE,
     "its size is not that of a network file"},
    {"bad_checksum", [](std::string& b) { b[1000] = static_cast<char>(b[1000] ^ 1); },
     NetworkRead::BAD_CHECKSUM, "its checksum does not match its contents"},
    {"other_version",
     [](std::string& b) {
         b[4] = static_cast<char>(NETWORK_VERSION + 1);
         reseal(b);
     },
     NetworkRead::BAD_HEADER, "its header is not that of this network"},
    {"output_weight_too_large",
     [](std::string& b) {
         b[OUTPUT_WEIGHTS_OFFSET] = static_cast<char>((NETWORK_OUTPUT_WEIGHT_MAX + 1) & 0xff);
         b[OUTPUT_WEIGHTS_OFFSET + 1] = static_cast<char>((NETWORK_OUTPUT_WEIGHT_MAX + 1) >> 8);
         reseal(b);
     },
     NetworkRead::OUT_OF_RANGE, "its output weights are out of range"},
};

class BadNetworkFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadNetworkFileTest, IsRefusedAndTheNetworkInUseStays) {
    const BadFileCase& c = GetParam();
    const auto good = random_network(8);
    const std::string good_bytes = network_file_bytes(*good);
    const std::string good_path =
        write_bytes(std::string("network_good_") + c.name + ".nnue", good_bytes);
    const char* problem = "";
    ASSERT_TRUE(set_eval_file(good_path.c_str(), problem));

    std::string bytes = good_bytes;
    std::string path = ::testing::TempDir() + "network_absent.nnue";
    std::remove(path.c_str());
    if (c.spoil != nullptr) {
        c.spoil(bytes);
        path = write_bytes(std::string("network_") + c.name + ".nnue", bytes);
    }
    auto target = random_network(9);
    const std::string untouched = network_file_bytes(*target);
    EXPECT_EQ(read_network(path.c_str(), *target), c.read);
    EXPECT_EQ(network_file_bytes(*target), untouched);

    EXPECT_FALSE(set_eval_file(path.c_str(), problem));
    EXPECT_STREQ(problem, c.problem);
    EXPECT_EQ(network_file_bytes(*network_in_use()), good_bytes);
    ASSERT_TRUE(set_eval_file("", problem));
    EXPECT_EQ(network_in_use(), builtin_network());
    // Without a file read, the built-in network stays.
    EXPECT_FALSE(set_eval_file(path.c_str(), problem));
    EXPECT_EQ(network_in_use(), builtin_network());
    EXPECT_STREQ(network_kept(), "the built-in network stays in use");
    std::remove(path.c_str());
    std::remove(good_path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, BadNetworkFileTest, ::testing::ValuesIn(BAD_FILES),
                         [](const ::testing::TestParamInfo<BadFileCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
