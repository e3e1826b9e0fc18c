// tarvik_trainer: trains the evaluation network on the positions tools/network_data writes.
//   tarvik_trainer OUT DATA... [--epochs N] [--rate R] [--batch N] [--threads T] [--lambda L]
//                  [--step-epochs N] [--step-factor F] [--hold-out F] [--seed S] [--start NETWORK]
// reads every DATA file (see training_set.h), keeps the last share of the positions read
// (--hold-out: whole games) out of the training to check the fit, trains from random weights or
// from the network file NETWORK, printing both losses each epoch, and writes the quantised
// network to OUT (see src/eval/network.h). Exit status 1 on a bad argument or input, with the
// reason on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "network_training.h"

using namespace tarvik;

namespace {

constexpr const char* USAGE =
    "usage: tarvik_trainer OUT DATA... [--epochs N] [--rate R] [--batch N] [--threads T] "
    "[--lambda L] [--step-epochs N] [--step-factor F] [--hold-out F] [--seed S] "
    "[--start NETWORK]\n";

// One numeric option: its word, its range, and where it goes.
struct NumberOption {
    const char* word;
    double low, high;
    double TrainingOptions::*real;
    int TrainingOptions::*whole;
};

constexpr NumberOption NUMBER_OPTIONS[] = {
    {"--rate", 1e-7, 1.0, &TrainingOptions::rate, nullptr},
    {"--lambda", 0.0, 1.0, &TrainingOptions::score_share, nullptr},
    {"--step-factor", 0.0, 1.0, &TrainingOptions::step_factor, nullptr},
    {"--epochs", 1, 100000, nullptr, &TrainingOptions::epochs},
    {"--batch", 1, 1 << 24, nullptr, &TrainingOptions::batch},
    {"--threads", 1, 64, nullptr, &TrainingOptions::threads},
    {"--step-epochs", 0, 100000, nullptr, &TrainingOptions::step_epochs},
};

// What the command line gives besides the training options: the data, the network to start
// from and the share of the positions held out.
struct Inputs {
    std::vector<const char*> data;
    const char* start = nullptr; // the network training goes on from, else random weights
    double hold_out = DEFAULT_HOLD_OUT;
};

bool read_options(int argc, char** argv, TrainingOptions& options, Inputs& inputs) {
    for (int i = 2; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) != 0) {
            inputs.data.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (std::strcmp(argv[i], "--start") == 0) {
            inputs.start = argv[++i];
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        if (*end != '\0')
            return false;
        bool known = false;
        for (const NumberOption& option : NUMBER_OPTIONS) {
            if (std::strcmp(argv[i], option.word) != 0)
                continue;
            if (value < option.low || value > option.high)
                return false;
            if (option.real != nullptr)
                options.*option.real = value;
            else
                options.*option.whole = static_cast<int>(value);
            known = true;
        }
        if (std::strcmp(argv[i], "--hold-out") == 0 && value >= 0 && value < 1) {
            inputs.hold_out = value;
            known = true;
        } else if (std::strcmp(argv[i], "--seed") == 0 && value >= 0) {
            options.seed = static_cast<std::uint64_t>(value);
            known = true;
        }
        if (!known)
            return false;
        ++i;
    }
    return !inputs.data.empty();
}

bool read_set(const char* path, std::vector<TrainingPosition>& set) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        std::fprintf(stderr, "tarvik_trainer: cannot read %s\n", path);
        return false;
    }
    std::string error;
    const bool read = read_training_file(in, set, error);
    std::fclose(in);
    if (!read)
        std::fprintf(stderr, "tarvik_trainer: %s: %s\n", path, error.c_str());
    return read;
}

} // namespace

int main(int argc, char** argv) {
    TrainingOptions options;
    Inputs inputs;
    if (argc < 3 || !read_options(argc, argv, options, inputs)) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    FloatNetwork net;
    if (inputs.start == nullptr) {
        init_network(net, options.seed);
    } else {
        auto start = std::make_unique<Network>();
        const NetworkRead read = read_network(inputs.start, *start);
        if (read != NetworkRead::READ) {
            std::fprintf(stderr, "tarvik_trainer: %s: %s\n", inputs.start,
                         network_read_problem(read));
            return 1;
        }
        dequantise_network(*start, net);
    }
    std::vector<TrainingPosition> train;
    for (const char* path : inputs.data)
        if (!read_set(path, train))
            return 1;
    // The held-out positions are the last ones read: whole games, as the files keep each game's
    // positions together. Positions of one game are alike, so a share drawn at random would
    // check the fit on games it was trained on.
    const auto held_count = static_cast<long>(static_cast<double>(train.size()) * inputs.hold_out);
    const std::vector<TrainingPosition> held_out(train.end() - held_count, train.end());
    train.resize(train.size() - held_count);
    std::printf("positions %zu, held out %zu, lambda %.2f, scale %d\n", train.size(),
                held_out.size(), options.score_share, NETWORK_SCALE);
    train_network(net, train, held_out, options, stdout);
    auto quantised = std::make_unique<Network>();
    quantise_network(net, *quantised);
    if (!write_network(argv[1], *quantised)) {
        std::fprintf(stderr, "tarvik_trainer: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("written %s\n", argv[1]);
    return 0;
}
