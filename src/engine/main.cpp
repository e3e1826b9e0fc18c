// The program: the engine on standard input, or a developer mode named on the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/developer.h"
#include "engine/game.h"
#include "engine/modern_play.h"
#include "engine/text.h"
#include "version.h"

namespace {

constexpr int DEFAULT_BENCH_DEPTH = 6;
constexpr long MAX_DEPTH_ARGUMENT = 30; // the deepest bench or perft the command line takes
constexpr int MODERN_BENCH_DEPTH = 13;

constexpr const char* USAGE =
    "usage: tarvik [--search classic|modern]  the engine, on standard input\n"
    "       tarvik bench [DEPTH] [--search classic|modern]\n"
    "       tarvik perft DEPTH [FEN]\n"
    "       tarvik --version | --help\n";

// A command line the program cannot read: the usage on standard error, status 2.
int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

bool read_depth(const char* text, int& depth) {
    long value = 0;
    if (!tarvik::read_integer(text, 1, MAX_DEPTH_ARGUMENT, value))
        return false;
    depth = static_cast<int>(value);
    return true;
}

// Takes "--search NAME" off the end of the arguments; false for a bad name.
bool read_search_choice(int& argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[argc - 2], "--search") != 0)
        return true;
    argc -= 2;
    return tarvik::select_search(argv[argc + 1]);
}

} // namespace

int main(int argc, char** argv) {
    if (!read_search_choice(argc, argv))
        return usage();
    if (argc == 1)
        tarvik::run_engine();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", tarvik::UCI_NAME);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    int depth = DEFAULT_BENCH_DEPTH;
    if (std::strcmp(argv[1], "bench") == 0 && argc <= 3) {
        if (argc == 3 && !read_depth(argv[2], depth))
            return usage();
        if (argc == 2 && tarvik::modern_selected())
            depth = MODERN_BENCH_DEPTH;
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
