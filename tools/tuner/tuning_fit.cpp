// The fit. The evaluation is linear in its weights for a fixed position, so each position is a
// short list of (weight, count) pairs and the error and its gradient come from one pass over
// those lists.
#include "tuning_fit.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "eval/eval_weights.h"

namespace tarvik {

namespace {

constexpr double LOG10_OVER_400 =
    2.302585092994046 / 400.0; // sigmoid(K e) = 1 / (1 + 10^(-K e / 400))
constexpr double SCALING_LOW = 0.0;
constexpr double SCALING_HIGH = 10.0;
constexpr int SCALING_ROUNDS = 60; // golden-section steps: the interval shrinks to 1e-12
constexpr double ADAM_BETA1 = 0.9;
constexpr double ADAM_BETA2 = 0.999;
constexpr double ADAM_EPSILON = 1e-8;
constexpr int REPORT_EPOCHS = 25;
constexpr int WEIGHT_LIMIT = 32000; // what an int16 entry can hold, with room

double position_eval(const TuningSet& set, const TuningPosition& p, const TuningWeights& w) {
    double mg = 0, eg = 0;
    for (std::uint32_t e = p.first; e < p.first + p.count; ++e) {
        const TuningEntry& entry = set.entries[e];
        mg += entry.count * w[2 * entry.index];
        eg += entry.count * w[2 * entry.index + 1];
    }
    return mg * p.mg_share + eg * p.eg_share;
}

double sigmoid(double k, double eval) {
    return 1.0 / (1.0 + std::exp(-k * LOG10_OVER_400 * eval));
}

// Runs `work(begin, end, worker)` over the positions split among `threads` workers.
template <typename Work> void split(const TuningSet& set, int threads, Work work) {
    const std::size_t n = set.positions.size();
    const int workers = std::max(1, threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t)
        pool.emplace_back(work, n * t / workers, n * (t + 1) / workers, t);
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

TuningWeights current_weights() {
    TuningWeights w(2 * weights::COUNT);
    for (int i = 0; i < weights::COUNT; ++i) {
        w[2 * i] = EVAL_WEIGHTS[i].mg;
        w[2 * i + 1] = EVAL_WEIGHTS[i].eg;
    }
    return w;
}

double tuning_error(const TuningSet& set, const TuningWeights& w, double k, int threads) {
    std::vector<double> sums(static_cast<std::size_t>(std::max(1, threads)));
    split(set, threads, [&](std::size_t begin, std::size_t end, int worker) {
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const TuningPosition& p = set.positions[i];
            const double miss = p.result - sigmoid(k, position_eval(set, p, w));
            sum += miss * miss;
        }
        sums[static_cast<std::size_t>(worker)] = sum;
    });
    double total = 0;
    for (double s : sums)
        total += s;
    return set.positions.empty() ? 0 : total / static_cast<double>(set.positions.size());
}

double fit_scaling(const TuningSet& set, const TuningWeights& w, int threads) {
    const double golden = (std::sqrt(5.0) - 1) / 2;
    double low = SCALING_LOW, high = SCALING_HIGH;
    for (int round = 0; round < SCALING_ROUNDS; ++round) {
        const double a = high - golden * (high - low), b = low + golden * (high - low);
        if (tuning_error(set, w, a, threads) < tuning_error(set, w, b, threads))
            high = b;
        else
            low = a;
    }
    return (low + high) / 2;
}

double fit_weights(const TuningSet& set, TuningWeights& w, double k, const FitOptions& options) {
    const std::size_t size = w.size();
    const int workers = std::max(1, options.threads);
    const TuningWeights start = w;
    std::vector<double> m(size), v(size);
    std::vector<std::vector<double>> partial(static_cast<std::size_t>(workers),
                                             std::vector<double>(size));
    const double n = static_cast<double>(std::max<std::size_t>(1, set.positions.size()));
    for (int epoch = 1; epoch <= options.epochs; ++epoch) {
        // The gradient of the mean squared error: each position pulls its weights by
        // (p - result) * p * (1 - p), shared out by the phase.
        split(set, workers, [&](std::size_t begin, std::size_t end, int worker) {
            std::vector<double>& g = partial[static_cast<std::size_t>(worker)];
            std::fill(g.begin(), g.end(), 0.0);
            for (std::size_t i = begin; i < end; ++i) {
                const TuningPosition& p = set.positions[i];
                const double s = sigmoid(k, position_eval(set, p, w));
                const double pull = (s - p.result) * s * (1 - s);
                for (std::uint32_t e = p.first; e < p.first + p.count; ++e) {
                    const TuningEntry& entry = set.entries[e];
                    g[2 * entry.index] += pull * entry.count * p.mg_share;
                    g[2 * entry.index + 1] += pull * entry.count * p.eg_share;
                }
            }
        });
        const double scale = 2 * k * LOG10_OVER_400 / n;
        const double correction1 = 1 - std::pow(ADAM_BETA1, epoch);
        const double correction2 = 1 - std::pow(ADAM_BETA2, epoch);
        for (std::size_t j = 0; j < size; ++j) {
            double g = 0;
            for (const std::vector<double>& part : partial)
                g += part[j];
            g = g * scale + 2 * options.decay * (w[j] - start[j]);
            m[j] = ADAM_BETA1 * m[j] + (1 - ADAM_BETA1) * g;
            v[j] = ADAM_BETA2 * v[j] + (1 - ADAM_BETA2) * g * g;
            w[j] -= options.rate * (m[j] / correction1) /
                    (std::sqrt(v[j] / correction2) + ADAM_EPSILON);
            w[j] = std::clamp(w[j], double{-WEIGHT_LIMIT}, double{WEIGHT_LIMIT});
        }
        if (options.report && epoch % REPORT_EPOCHS == 0)
            std::printf("epoch %d: error %.7f\n", epoch, tuning_error(set, w, k, workers));
    }
    return tuning_error(set, w, k, workers);
}

void write_weight_table(std::FILE* out, const TuningWeights& w) {
    constexpr int PER_LINE = 8;
    std::fputs("// The tapered evaluation's weights as (middle game, endgame) pairs in centipawns, "
               "written by\n// tools/tuner: regenerate, do not edit by hand (README, \"Tuning the "
               "evaluation\").\n#include \"eval/eval_weights.h\"\n\nnamespace tarvik {\n\n"
               "// clang-format off\nconst WeightPair EVAL_WEIGHTS[weights::COUNT] = {\n",
               out);
    for (int g = 0; g < WEIGHT_GROUP_COUNT; ++g) {
        const WeightGroup& group = WEIGHT_GROUPS[g];
        std::fprintf(out, "    // %s\n", group.name);
        for (int i = 0; i < group.count; ++i) {
            const int index = group.offset + i;
            std::fprintf(out, "%s{%ld, %ld},%s", i % PER_LINE == 0 ? "    " : " ",
                         std::lround(w[2 * index]), std::lround(w[2 * index + 1]),
                         i % PER_LINE == PER_LINE - 1 || i == group.count - 1 ? "\n" : "");
        }
    }
    std::fputs("};\n// clang-format on\n\n} // namespace tarvik\n", out);
}

} // namespace tarvik
