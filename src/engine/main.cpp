// The program: the engine on standard input, or a developer mode named on the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/developer.h"
#include "engine/game.h"
#include "engine/text.h"

namespace {

constexpr int DEFAULT_BENCH_DEPTH = 6;
constexpr long MAX_DEPTH_ARGUMENT = 30; // the deepest bench or perft the command line takes

int usage() {
    std::fprintf(stderr, "usage: tarvik             the engine, speaking on standard input\n"
                         "       tarvik bench [DEPTH]\n"
                         "       tarvik perft DEPTH [FEN]\n");
    return 2;
}

bool read_depth(const char* text, int& depth) {
    long value = 0;
    if (!tarvik::read_integer(text, 1, MAX_DEPTH_ARGUMENT, value))
        return false;
    depth = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1)
        tarvik::run_engine();
    int depth = DEFAULT_BENCH_DEPTH;
    if (std::strcmp(argv[1], "bench") == 0 && argc <= 3) {
        if (argc == 3 && !read_depth(argv[2], depth))
            return usage();
        return tarvik::run_bench(depth);
    }
    if (std::strcmp(argv[1], "perft") == 0 && (argc == 3 || argc == 4)) {
        if (!read_depth(argv[2], depth))
            return usage();
        std::string fen = argc == 4 ? argv[3] : "";
        return tarvik::run_perft_command(depth, argc == 4 ? fen.c_str() : nullptr);
    }
    return usage();
}
