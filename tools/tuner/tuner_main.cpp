// tarvik_tuner: fits the tapered evaluation's weights to positions with game results.
//   tarvik_tuner DATA OUT [--epochs N] [--rate R] [--threads T] [--decay D]
//                [--check HELD_OUT]
// reads DATA (see tuning_data.h), fits K to the compiled-in weights, runs the fit from them and
// writes the new table to OUT (src/eval/eval_weights.cpp). --decay D keeps the weights near the
// compiled-in ones: D per squared centipawn of change is added to the error. With --check, the
// error on the positions of HELD_OUT, which the fit never sees, is printed before and after.
// Exit status 1 on a bad argument or input, with the reason on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tuning_data.h"
#include "tuning_fit.h"

using namespace tarvik;

namespace {

bool read_options(int argc, char** argv, FitOptions& options, const char*& check) {
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        if (std::strcmp(argv[i], "--check") == 0) {
            check = argv[i + 1];
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        if (*end != '\0' || value < 0)
            return false;
        if (std::strcmp(argv[i], "--epochs") == 0)
            options.epochs = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--rate") == 0)
            options.rate = value;
        else if (std::strcmp(argv[i], "--decay") == 0)
            options.decay = value;
        else if (std::strcmp(argv[i], "--threads") == 0)
            options.threads = static_cast<int>(value);
        else
            return false;
    }
    return true;
}

bool read_set(const char* path, TuningSet& set) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        std::fprintf(stderr, "tarvik_tuner: cannot read %s\n", path);
        return false;
    }
    std::string error;
    const bool read = read_tuning_file(in, set, error);
    std::fclose(in);
    if (!read)
        std::fprintf(stderr, "tarvik_tuner: %s: %s\n", path, error.c_str());
    return read;
}

} // namespace

int main(int argc, char** argv) {
    FitOptions options;
    options.report = true;
    const char* check = nullptr;
    if (argc < 3 || !read_options(argc, argv, options, check)) {
        std::fprintf(stderr, "usage: tarvik_tuner DATA OUT [--epochs N] [--rate R] [--threads T] "
                             "[--decay D] [--check HELD_OUT]\n");
        return 1;
    }
    TuningSet set, held_out;
    if (!read_set(argv[1], set) || (check != nullptr && !read_set(check, held_out)))
        return 1;
    TuningWeights w = current_weights();
    const double k = fit_scaling(set, w, options.threads);
    const double before = tuning_error(set, w, k, options.threads);
    std::printf("positions %zu, K %.4f, error before %.7f\n", set.positions.size(), k, before);
    if (check != nullptr)
        std::printf("held-out positions %zu, error before %.7f\n", held_out.positions.size(),
                    tuning_error(held_out, w, k, options.threads));
    const double after = fit_weights(set, w, k, options);
    std::printf("error after %.7f\n", after);
    if (check != nullptr)
        std::printf("held-out error after %.7f\n", tuning_error(held_out, w, k, options.threads));
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "tarvik_tuner: cannot write %s\n", argv[2]);
        return 1;
    }
    write_weight_table(out, w);
    std::fclose(out);
    return 0;
}
