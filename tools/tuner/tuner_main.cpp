// tarvik_tuner: fits the tapered evaluation's weights to positions with game results.
//   tarvik_tuner DATA OUT [--epochs N] [--rate R] [--threads T]
// reads DATA (see tuning_data.h), fits K to the compiled-in weights, runs the fit from them and
// writes the new table to OUT (src/eval/eval_weights.cpp). Exit status 1 on a bad argument or
// input, with the reason on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tuning_data.h"
#include "tuning_fit.h"

using namespace tarvik;

namespace {

bool read_options(int argc, char** argv, FitOptions& options) {
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        if (*end != '\0' || value <= 0)
            return false;
        if (std::strcmp(argv[i], "--epochs") == 0)
            options.epochs = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--rate") == 0)
            options.rate = value;
        else if (std::strcmp(argv[i], "--threads") == 0)
            options.threads = static_cast<int>(value);
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    FitOptions options;
    options.report = true;
    if (argc < 3 || !read_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tarvik_tuner DATA OUT [--epochs N] [--rate R] [--threads T]\n");
        return 1;
    }
    std::FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr) {
        std::fprintf(stderr, "tarvik_tuner: cannot read %s\n", argv[1]);
        return 1;
    }
    TuningSet set;
    std::string error;
    const bool read = read_tuning_file(in, set, error);
    std::fclose(in);
    if (!read) {
        std::fprintf(stderr, "tarvik_tuner: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    TuningWeights w = current_weights();
    const double k = fit_scaling(set, w, options.threads);
    const double before = tuning_error(set, w, k, options.threads);
    std::printf("positions %zu, K %.4f, error before %.7f\n", set.positions.size(), k, before);
    const double after = fit_weights(set, w, k, options);
    std::printf("error after %.7f\n", after);
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "tarvik_tuner: cannot write %s\n", argv[2]);
        return 1;
    }
    write_weight_table(out, w);
    std::fclose(out);
    return 0;
}
