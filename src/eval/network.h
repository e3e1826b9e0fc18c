// The evaluation network: 768 piece-square inputs seen from each side, a hidden layer of 256
// for each side's view (the side to move's first), then one output. Its quantised weights, the
// file that holds them, and the output computed from the two views' accumulators.
//
// The file, all numbers little-endian: seven 32-bit words (NETWORK_MAGIC, NETWORK_VERSION,
// NETWORK_INPUTS, NETWORK_HIDDEN, NETWORK_QA, NETWORK_QB, NETWORK_SCALE), the feature weights
// (16-bit, input by input, NETWORK_HIDDEN each), the feature biases (16-bit), the output weights
// (16-bit, the side to move's half first), the output bias (32-bit), and a 32-bit FNV-1a
// checksum of every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/types.h"

namespace tarvik {

constexpr int NETWORK_INPUTS = 768; // 2 colours (own, other) x 6 kinds x 64 squares
constexpr int NETWORK_HIDDEN = 256; // hidden neurons of each view
// Quantisation: a feature weight or bias of 1.0 is NETWORK_QA, an output weight of 1.0 is
// NETWORK_QB, and the output bias is in units of QA * QB. The clipped ReLU caps a neuron at QA.
constexpr int NETWORK_QA = 255;
constexpr int NETWORK_QB = 256; // fine enough that rounding moves a score by a few centipawns
// Centipawns per unit of the network's output (the trainer's sigmoid scale as well).
constexpr int NETWORK_SCALE = 400;
// Weights stay within this magnitude (in units of 1.0), so that no accumulator can overflow 16
// bits (32 features x 1.98 x 255 < 32767) and the output's sum stays in 32 bits.
constexpr float NETWORK_WEIGHT_LIMIT = 1.98f;
// An output weight's largest magnitude (the weight limit in QB units); a file with a larger one
// is refused, as the sum of 512 products of a neuron (at most QA) and a weight could then pass
// 32 bits.
constexpr int NETWORK_OUTPUT_WEIGHT_MAX = 506;
static_assert(2LL * NETWORK_HIDDEN * NETWORK_QA * NETWORK_OUTPUT_WEIGHT_MAX < (1LL << 31));
static_assert(NETWORK_OUTPUT_WEIGHT_MAX <= NETWORK_WEIGHT_LIMIT * NETWORK_QB);
// The output's largest magnitude in centipawns: a score beyond it is cut to it, so that no
// evaluation comes near the search's mate scores.
constexpr int NETWORK_SCORE_MAX = 10000;
constexpr std::uint32_t NETWORK_MAGIC = 0x4e4e5654; // "TVNN" in the file's first four bytes
constexpr std::uint32_t NETWORK_VERSION = 1;
constexpr int NETWORK_HEADER_WORDS = 7;
// The header, the feature weights and biases, the output weights, the output bias, the checksum.
constexpr long NETWORK_FILE_BYTES = 4L * NETWORK_HEADER_WORDS +
                                    2L * NETWORK_INPUTS * NETWORK_HIDDEN + 2L * NETWORK_HIDDEN +
                                    2L * 2 * NETWORK_HIDDEN + 4 + 4;

// The quantised weights. Read-only while a search runs.
struct Network {
    alignas(32) std::int16_t feature_weights[NETWORK_INPUTS][NETWORK_HIDDEN];
    alignas(32) std::int16_t feature_biases[NETWORK_HIDDEN];
    alignas(32) std::int16_t output_weights[2 * NETWORK_HIDDEN]; // side to move's view first
    std::int32_t output_bias;
};

// One position's hidden layer before the clipped ReLU, by view (WHITE, BLACK): the biases plus
// the feature weights of every piece as that side sees the board.
struct Accumulator {
    alignas(32) std::int16_t values[2][NETWORK_HIDDEN];
};

enum class NetworkRead {
    READ,
    MISSING,      // the file cannot be opened or read
    WRONG_SIZE,   // it is not NETWORK_FILE_BYTES long
    BAD_HEADER,   // its magic, version or sizes are not this network's
    BAD_CHECKSUM, // its bytes do not add up to its checksum
    OUT_OF_RANGE, // an output weight is beyond NETWORK_OUTPUT_WEIGHT_MAX
};

// --- Features ---
// The input a piece `code` on mailbox square `sq` sets in the view of `side`: squares seen from
// that side (ranks flipped for Black), its own pieces before the other side's.
int feature_index(int side, int code, Square sq);

// --- The file ---
// Reads the network at `path` into `net`; on anything but READ, `net` is unchanged.
NetworkRead read_network(const char* path, Network& net);
// The same for the `size` bytes of a file at `bytes` (the network built into the program).
NetworkRead read_network_bytes(const unsigned char* bytes, std::size_t size, Network& net);
// What a failed read says, for the message that refuses the file.
const char* network_read_problem(NetworkRead read);
// The bytes of the file that holds `net`, checksum included.
std::string network_file_bytes(const Network& net);
// The checksum of the first `count` bytes of a file, as its last four bytes hold it.
std::uint32_t network_checksum(const unsigned char* bytes, std::size_t count);
// Writes `net` to `path`; false when the file cannot be written.
bool write_network(const char* path, const Network& net);

// --- The output ---
// The network's score in centipawns for `side_to_move` (within NETWORK_SCORE_MAX), from both
// views' accumulators; the AVX2
// copy where the processor has it, else the portable one.
int network_output(const Network& net, const Accumulator& acc, int side_to_move);
// The portable copy and the AVX2 copy (only where network_avx2_available), for the test that
// holds them equal.
int network_output_scalar(const Network& net, const Accumulator& acc, int side_to_move);
int network_output_avx2(const Network& net, const Accumulator& acc, int side_to_move);
// Whether this processor runs the AVX2 copy.
bool network_avx2_available();

} // namespace tarvik
