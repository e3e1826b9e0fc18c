// The network's file and its output layer: the portable copy and the AVX2 copy, which sum the
// same integers in another order and so give the same score.
#include "eval/network.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvik {

namespace {

// The network's kinds (pawn, knight, bishop, rook, queen, king) by piece code; -1 for none.
constexpr int NETWORK_KIND_OF_CODE[17] = {-1, 0, 0, 1, 1, 5, 5, 3, 3, 4, 4, 2, 2, -1, -1, -1, -1};
constexpr int KIND_SQUARES = 64;
constexpr int COLOUR_INPUTS = 6 * KIND_SQUARES;

constexpr std::uint32_t FNV_OFFSET = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;

// Appends the low `bytes` bytes of `word`, lowest first, as take_word reads them: 0x0102 in two
// bytes goes out as 02 01.
void put_word(std::string& out, std::uint32_t word, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
}

// Reads `bytes` bytes at `at` as a little-endian number and moves past them.
std::uint32_t take_word(const unsigned char*& at, int bytes) {
    std::uint32_t word = 0;
    for (int i = 0; i < bytes; ++i)
        word |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    at += bytes;
    return word;
}

// The cast brings the sign back: the bytes ff ff give 65535 from take_word and -1 here.
std::int16_t take_16(const unsigned char*& at) {
    return static_cast<std::int16_t>(take_word(at, 2));
}

constexpr std::uint32_t HEADER[NETWORK_HEADER_WORDS] = {
    NETWORK_MAGIC, NETWORK_VERSION, NETWORK_INPUTS, NETWORK_HIDDEN,
    NETWORK_QA,    NETWORK_QB,      NETWORK_SCALE};

// Turns a sum in QA x QB units into centipawns: 65280 (1.0) gives 400. The arithmetic is in 64
// bits because a sum can reach 66,063,360, which times 400 passes 32 bits. Both copies of the
// output end here, so they truncate towards zero and clamp alike.
int scaled_output(const Network& net, std::int32_t sum) {
    const long long total = static_cast<long long>(sum) + net.output_bias;
    const long long centipawns = total * NETWORK_SCALE / (NETWORK_QA * NETWORK_QB);
    return static_cast<int>(
        std::clamp<long long>(centipawns, -NETWORK_SCORE_MAX, NETWORK_SCORE_MAX));
}

} // namespace

std::uint32_t network_checksum(const unsigned char* bytes, std::size_t count) {
    std::uint32_t sum = FNV_OFFSET;
    for (std::size_t i = 0; i < count; ++i)
        sum = (sum ^ bytes[i]) * FNV_PRIME;
    return sum;
}

// A white knight on g1 is input 0 + 64 + 6 = 70 in White's view and 384 + 64 + 62 = 510 in
// Black's. `code` must be a real piece: the -1 of the other codes would move the index into a
// neighbouring block or below zero.
int feature_index(int side, int code, Square sq) {
    const int own = (code & 1) == side ? 0 : 1; // White's codes are odd, WHITE is 1
    int square = rank_of(sq) * 8 + file_of(sq);
    if (side == BLACK)
        square ^= 56;
    return own * COLOUR_INPUTS + NETWORK_KIND_OF_CODE[code] * KIND_SQUARES + square;
}

NetworkRead read_network(const char* path, Network& net) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return NetworkRead::MISSING;
    std::string bytes;
    char buffer[1 << 14];
    std::size_t got;
    // Stops once the bytes held exceed the right size, so a far larger file is not read whole and
    // still fails the size check.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
           bytes.size() <= static_cast<std::size_t>(NETWORK_FILE_BYTES))
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return NetworkRead::MISSING;
    return read_network_bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              net);
}

// The order of the checks matters: the exact size keeps the fixed reads below inside the buffer,
// and the checksum comes before the header, so a damaged header gives BAD_CHECKSUM, while
// BAD_HEADER means bytes that match their checksum but describe another network.
NetworkRead read_network_bytes(const unsigned char* bytes, std::size_t size, Network& net) {
    if (size != static_cast<std::size_t>(NETWORK_FILE_BYTES))
        return NetworkRead::WRONG_SIZE;
    const unsigned char* at = bytes;
    // A cursor of its own, as take_word moves the pointer it is given and `at` must stay on the
    // header.
    const unsigned char* stored_sum = at + size - 4;
    if (network_checksum(at, size - 4) != take_word(stored_sum, 4))
        return NetworkRead::BAD_CHECKSUM;
    for (std::uint32_t expected : HEADER)
        if (take_word(at, 4) != expected)
            return NetworkRead::BAD_HEADER;
    // Read into a copy first: a refused file leaves the network in use as it was.
    auto read = std::make_unique<Network>();
    for (auto& row : read->feature_weights)
        for (std::int16_t& w : row)
            w = take_16(at);
    for (std::int16_t& b : read->feature_biases)
        b = take_16(at);
    // This bound is what lets the output functions add 512 products in 32 bits.
    for (std::int16_t& w : read->output_weights) {
        w = take_16(at);
        if (w < -NETWORK_OUTPUT_WEIGHT_MAX || w > NETWORK_OUTPUT_WEIGHT_MAX)
            return NetworkRead::OUT_OF_RANGE;
    }
    read->output_bias = static_cast<std::int32_t>(take_word(at, 4));
    net = *read;
    return NetworkRead::READ;
}

const char* network_read_problem(NetworkRead read) {
    switch (read) {
    case NetworkRead::READ:
        break;
    case NetworkRead::MISSING:
        return "it cannot be read";
    case NetworkRead::WRONG_SIZE:
        return "its size is not that of a network file";
    case NetworkRead::BAD_HEADER:
        return "its header is not that of this network";
    case NetworkRead::BAD_CHECKSUM:
        return "its checksum does not match its contents";
    case NetworkRead::OUT_OF_RANGE:
        return "its output weights are out of range";
    }
    return "";
}

// Writes the parts in the order read_network_bytes takes them, so a change to one must be made in
// the other. The cast to 16 unsigned bits keeps a weight's bit pattern: -2 goes out as fe ff.
std::string network_file_bytes(const Network& net) {
    std::string out;
    out.reserve(NETWORK_FILE_BYTES);
    for (std::uint32_t word : HEADER)
        put_word(out, word, 4);
    for (const auto& row : net.feature_weights)
        for (std::int16_t w : row)
            put_word(out, static_cast<std::uint16_t>(w), 2);
    for (std::int16_t b : net.feature_biases)
        put_word(out, static_cast<std::uint16_t>(b), 2);
    for (std::int16_t w : net.output_weights)
        put_word(out, static_cast<std::uint16_t>(w), 2);
    put_word(out, static_cast<std::uint32_t>(net.output_bias), 4);
    // The checksum is worked out before put_word appends it, so it covers all bytes but its own
    // four; nothing may be appended after it.
    put_word(out, network_checksum(reinterpret_cast<const unsigned char*>(out.data()), out.size()),
             4);
    return out;
}

bool write_network(const char* path, const Network& net) {
    const std::string bytes = network_file_bytes(net);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes the
    // buffer, so its failure counts as a failed write.
    return std::fclose(file) == 0 && written;
}

int network_output_scalar(const Network& net, const Accumulator& acc, int side_to_move) {
    std::int32_t sum = 0;
    for (int view = 0; view < 2; ++view) {
        // The side to move's view meets the first half of the output weights and the other side's
        // view the second, whichever colour is to move.
        const std::int16_t* values = acc.values[view == 0 ? side_to_move : side_to_move ^ 1];
        const std::int16_t* weights = net.output_weights + view * NETWORK_HIDDEN;
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            sum += std::clamp<std::int32_t>(values[i], 0, NETWORK_QA) * weights[i];
    }
    return scaled_output(net, sum);
}

#if defined(__x86_64__)

bool network_avx2_available() {
    return __builtin_cpu_supports("avx2");
}

// The attribute allows AVX2 instructions here whatever the build's flags, so callers must ask
// network_avx2_available first: a processor without them would stop on an illegal instruction.
[[gnu::target("avx2")]] int network_output_avx2(const Network& net, const Accumulator& acc,
                                                int side_to_move) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ceiling = _mm256_set1_epi16(NETWORK_QA);
    __m256i sums = _mm256_setzero_si256();
    for (int view = 0; view < 2; ++view) {
        const std::int16_t* values = acc.values[view == 0 ? side_to_move : side_to_move ^ 1];
        const std::int16_t* weights = net.output_weights + view * NETWORK_HIDDEN;
        // Sixteen 16-bit values fill a register and 256 is a multiple of 16, so no tail is left.
        // The aligned loads rely on the alignas(32) of the arrays; the second view's weights start
        // 512 bytes in, which keeps the alignment.
        for (int i = 0; i < NETWORK_HIDDEN; i += 16) {
            __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(values + i));
            v = _mm256_min_epi16(_mm256_max_epi16(v, zero), ceiling);
            const __m256i w = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights + i));
            // Pairs of products summed into 32 bits: 2 x 255 x 506 cannot overflow.
            sums = _mm256_add_epi32(sums, _mm256_madd_epi16(v, w));
        }
    }
    // Folds the eight 32-bit partial sums into four, then two, then one. Integer addition gives
    // the same total in another order, hence the scalar copy's score.
    const __m128i half =
        _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const __m128i quarter = _mm_add_epi32(half, _mm_unpackhi_epi64(half, half));
    const __m128i eighth = _mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 1));
    return scaled_output(net, _mm_cvtsi128_si32(eighth));
}

#else

bool network_avx2_available() {
    return false;
}

int network_output_avx2(const Network& net, const Accumulator& acc, int side_to_move) {
    return network_output_scalar(net, acc, side_to_move);
}

#endif

int network_output(const Network& net, const Accumulator& acc, int side_to_move) {
    // Asked once: the processor does not change while the program runs.
    static const bool avx2 = network_avx2_available();
    return avx2 ? network_output_avx2(net, acc, side_to_move)
                : network_output_scalar(net, acc, side_to_move);
}

} // namespace tarvik
