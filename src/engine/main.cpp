// The program: the engine on standard input, or a developer mode named on the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "board/position.h"
#include "engine/developer.h"
#include "engine/game.h"
#include "engine/modern_play.h"
#include "engine/network_option.h"
#include "engine/search_choice.h"
#include "engine/text.h"
#include "search/search_pool.h"
#include "version.h"

namespace {

constexpr long MAX_DEPTH_ARGUMENT = 30; // the deepest bench or perft the command line takes

constexpr const char* USAGE =
    "usage: tarvik [--search classic|modern] [--threads N] [--evaluation tapered|network]\n"
    "              the engine, on standard input\n"
    "       tarvik bench [DEPTH] [--search classic|modern] [--threads N]\n"
    "                    [--evaluation tapered|network]\n"
    "       tarvik perft DEPTH [FEN] [--chess960]\n"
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

// Takes "--search NAME", "--threads N" (the modern search's threads) and "--evaluation NAME" (the
// modern search's evaluation), in any order, off the end of the arguments; false for a bad value.
bool read_options(int& argc, char** argv) {
    while (argc >= 3) {
        const char* option = argv[argc - 2];
        const char* value = argv[argc - 1];
        long threads = 0;
        if (std::strcmp(option, "--search") == 0) {
            if (!tarvik::select_search(value))
                return false;
        } else if (std::strcmp(option, "--threads") == 0) {
            if (!tarvik::read_integer(value, 1, tarvik::MAX_SEARCH_THREADS, threads))
                return false;
            tarvik::set_thread_count(threads);
        } else if (std::strcmp(option, "--evaluation") == 0) {
            if (!tarvik::select_evaluation(value))
                return false;
        } else {
            return true;
        }
        argc -= 2;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!read_options(argc, argv))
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
    int depth = tarvik::chosen_search().bench_depth;
    if (std::strcmp(argv[1], "bench") == 0 && argc <= 3) {
        if (argc == 3 && !read_depth(argv[2], depth))
            return usage();
        return tarvik::run_bench(depth);
    }
    // Chess960 castling rights (X-FEN, Shredder-FEN) and moves for perft.
    if (std::strcmp(argv[1], "perft") == 0 && argc >= 4 &&
        std::strcmp(argv[argc - 1], "--chess960") == 0) {
        tarvik::chess960 = true;
        --argc;
    }
    if (std::strcmp(argv[1], "perft") == 0 && (argc == 3 || argc == 4)) {
        if (!read_depth(argv[2], depth))
            return usage();
        std::string fen = argc == 4 ? argv[3] : "";
        return tarvik::run_perft_command(depth, argc == 4 ? fen.c_str() : nullptr);
    }
    return usage();
}
