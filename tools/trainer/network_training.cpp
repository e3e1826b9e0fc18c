// The trainer's arithmetic: the forward pass of one position, its gradient, and Adam.
#include "network_training.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace tarvik {

namespace {

// An average with factor b looks back over about 1 / (1 - b) steps: some 10 batches for the
// gradient, some 1000 for its square.
constexpr double ADAM_BETA1 = 0.9;
constexpr double ADAM_BETA2 = 0.999;
// Keeps the division in adam_step finite: a weight whose gradient has been zero so far moves by 0
// / 1e-8 = 0 instead of becoming NaN.
constexpr double ADAM_EPSILON = 1e-8;
constexpr double INT16_LIMIT = 32767; // the largest quantised feature weight or bias

// Adam's moving averages of each weight's gradient and squared gradient.
struct AdamState {
    // Both averages must start at zero, because the correction in adam_step makes up for exactly
    // that start.
    std::vector<double> mean = std::vector<double>(TRAINING_WEIGHTS);
    std::vector<double> square = std::vector<double>(TRAINING_WEIGHTS);
    long steps = 0;
};

double sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// The parameter weighs the position's own score_share against the game's result: with 0.75, a
// position at 0.6 from a won game (1.0) has the target 0.45 + 0.25 = 0.7.
double target_of(const TrainingPosition& p, double score_share) {
    return score_share * p.score_share + (1.0 - score_share) * p.result;
}

// The hidden layer of both views of `p` before the clipped ReLU, and the output.
struct Forward {
    // Kept unclipped, since backward must tell which units lay strictly between 0 and 1.
    float hidden[2][NETWORK_HIDDEN];
    double output;
};

// The two views share the feature weights and biases, but each has its own half of the output
// weights.
void forward(const float* w, const TrainingPosition& p, Forward& f) {
    f.output = w[OUTPUT_BIAS_AT];
    for (int view = 0; view < 2; ++view) {
        float* h = f.hidden[view];
        std::copy_n(w + FEATURE_BIASES_AT, NETWORK_HIDDEN, h);
        for (int k = 0; k < p.count; ++k) {
            // Only the features present are added, so the cost grows with p.count and not with the
            // number of inputs.
            const float* column = w + FEATURE_WEIGHTS_AT + p.features[view][k] * NETWORK_HIDDEN;
            for (int i = 0; i < NETWORK_HIDDEN; ++i)
                h[i] += column[i];
        }
        const float* out = w + OUTPUT_WEIGHTS_AT + view * NETWORK_HIDDEN;
        float sum = 0;
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            sum += std::clamp(h[i], 0.0f, 1.0f) * out[i];
        f.output += sum;
    }
}

// Adds the loss's gradient at `p` to `grad` and returns its loss.
double backward(const float* w, const TrainingPosition& p, double score_share, float* grad) {
    Forward f;
    forward(w, p, f);
    const double predicted = sigmoid(f.output);
    const double error = predicted - target_of(p, score_share);
    // The derivative of (sigmoid(o) - target)^2 by the raw output o. For o = 0 and target 1, the
    // prediction is 0.5, the error -0.5 and g = 2 * -0.5 * 0.25 = -0.25; adam_step subtracts, so
    // this pushes the output up.
    const float g = static_cast<float>(2.0 * error * predicted * (1.0 - predicted));
    grad[OUTPUT_BIAS_AT] += g;
    for (int view = 0; view < 2; ++view) {
        const float* h = f.hidden[view];
        const float* out = w + OUTPUT_WEIGHTS_AT + view * NETWORK_HIDDEN;
        float* out_grad = grad + OUTPUT_WEIGHTS_AT + view * NETWORK_HIDDEN;
        float hidden_grad[NETWORK_HIDDEN];
        for (int i = 0; i < NETWORK_HIDDEN; ++i) {
            // An output weight's gradient is scaled by the clipped value it multiplied, so a unit
            // held at 1 still trains its output weight while passing nothing further down.
            out_grad[i] += g * std::clamp(h[i], 0.0f, 1.0f);
            // The clipped ReLU passes a gradient only between its bounds.
            hidden_grad[i] = h[i] > 0.0f && h[i] < 1.0f ? g * out[i] : 0.0f;
            grad[FEATURE_BIASES_AT + i] += hidden_grad[i];
        }
        // Must walk the same columns as forward. A feature index present in both views collects
        // the gradient of both, as its weights are shared.
        for (int k = 0; k < p.count; ++k) {
            float* column = grad + FEATURE_WEIGHTS_AT + p.features[view][k] * NETWORK_HIDDEN;
            for (int i = 0; i < NETWORK_HIDDEN; ++i)
                column[i] += hidden_grad[i];
        }
    }
    return error * error;
}

// Runs `work(thread, first, end)` on `threads` threads over [0, count) in equal slices.
template <typename Work> void in_slices(long count, int threads, Work work) {
    std::vector<std::thread> workers;
    // Rounded up so the slices cover everything: 5 items on 4 threads give slices of 2, 2, 1 and
    // 0, the std::min calls cutting the late ones short. Needs at least one thread.
    const long slice = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work, t, std::min(count, t * slice), std::min(count, (t + 1) * slice));
    // The calling thread takes the first slice, so with one thread no other is started.
    work(0, 0, std::min(count, slice));
    // The callers' lambdas hold references to local variables and their results are read right
    // afterwards, so all workers must end before this returns.
    for (std::thread& worker : workers)
        worker.join();
}

void adam_step(FloatNetwork& net, AdamState& adam, const std::vector<float>& grad, long batch,
               double rate) {
    // Counted before use: at step 0 both corrections would be zero and the divisions below would
    // fail. At step 1 the mean is 0.1 * g and mean_fix is 0.1, which gives back g, so the first
    // step is about `rate` in size whatever the gradient.
    ++adam.steps;
    const double mean_fix = 1.0 - std::pow(ADAM_BETA1, adam.steps);
    const double square_fix = 1.0 - std::pow(ADAM_BETA2, adam.steps);
    for (int i = 0; i < TRAINING_WEIGHTS; ++i) {
        // `grad` holds a sum over the batch; dividing by its real size keeps a short last batch on
        // the same scale.
        const double g = grad[i] / batch;
        adam.mean[i] = ADAM_BETA1 * adam.mean[i] + (1 - ADAM_BETA1) * g;
        adam.square[i] = ADAM_BETA2 * adam.square[i] + (1 - ADAM_BETA2) * g * g;
        const double step = rate * (adam.mean[i] / mean_fix) /
                            (std::sqrt(adam.square[i] / square_fix) + ADAM_EPSILON);
        double w = net.weights[i] - step;
        // The output bias is in larger units; every other weight is kept where its quantised
        // value cannot overflow.
        if (i != OUTPUT_BIAS_AT)
            w = std::clamp<double>(w, -NETWORK_WEIGHT_LIMIT, NETWORK_WEIGHT_LIMIT);
        net.weights[i] = static_cast<float>(w);
    }
}

// One pass over `train` in batches; returns the mean training loss.
double train_epoch(FloatNetwork& net, AdamState& adam, const std::vector<TrainingPosition>& train,
                   const TrainingOptions& options, double rate,
                   std::vector<std::vector<float>>& grads) {
    double total = 0;
    const long count = static_cast<long>(train.size());
    for (long first = 0; first < count; first += options.batch) {
        const long size = std::min<long>(options.batch, count - first);
        std::vector<double> losses(options.threads, 0.0);
        // Each thread writes only its own gradient and loss and merely reads the weights, so no
        // lock is needed. A thread with an empty slice still clears its gradient; otherwise the
        // previous batch's would be added again below.
        in_slices(size, options.threads, [&](int t, long begin, long end) {
            std::vector<float>& grad = grads[t];
            std::fill(grad.begin(), grad.end(), 0.0f);
            for (long i = begin; i < end; ++i)
                losses[t] += backward(net.weights.data(), train[first + i], options.score_share,
                                      grad.data());
        });
        // Float sums depend on their order, so another thread count can give slightly different
        // weights from the same seed.
        for (int t = 1; t < options.threads; ++t)
            for (int i = 0; i < TRAINING_WEIGHTS; ++i)
                grads[0][i] += grads[t][i];
        // These losses were measured before this batch's step, so the epoch's mean mixes the
        // weights of all its stages, unlike training_loss, which uses one fixed set.
        for (double loss : losses)
            total += loss;
        adam_step(net, adam, grads[0], size, rate);
    }
    return count > 0 ? total / count : 0;
}

} // namespace

void init_network(FloatNetwork& net, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // A uniform value within 1/sqrt(n) has variance 1/(3n), so a sum of n of them spreads by about
    // 0.58 whatever n is, on the scale of the clipped ReLU's range.
    const float feature_range = 1.0f / std::sqrt(static_cast<float>(MAX_PIECES));
    const float output_range = 1.0f / std::sqrt(static_cast<float>(2 * NETWORK_HIDDEN));
    std::uniform_real_distribution<float> features(-feature_range, feature_range);
    std::uniform_real_distribution<float> outputs(-output_range, output_range);
    std::fill(net.weights.begin(), net.weights.end(), 0.0f);
    // Random values are needed because hidden units that start alike get equal gradients and would
    // stay alike. The loop bounds rely on the biases following directly after the weights.
    for (int i = FEATURE_WEIGHTS_AT; i < FEATURE_BIASES_AT; ++i)
        net.weights[i] = features(random);
    for (int i = OUTPUT_WEIGHTS_AT; i < OUTPUT_BIAS_AT; ++i)
        net.weights[i] = outputs(random);
}

double training_loss(const FloatNetwork& net, const TrainingPosition* positions, long count,
                     double score_share, int threads) {
    std::vector<double> losses(threads, 0.0);
    in_slices(count, threads, [&](int t, long begin, long end) {
        for (long i = begin; i < end; ++i) {
            Forward f;
            forward(net.weights.data(), positions[i], f);
            const double error = sigmoid(f.output) - target_of(positions[i], score_share);
            losses[t] += error * error;
        }
    });
    double total = 0;
    for (double loss : losses)
        total += loss;
    return count > 0 ? total / count : 0;
}

double network_centipawns(const FloatNetwork& net, const TrainingPosition& p) {
    Forward f;
    forward(net.weights.data(), p, f);
    return f.output * NETWORK_SCALE;
}

// Shuffles the caller's `train` in place. Returns the last epoch's held-out loss, or its training
// loss when `held_out` is empty, and 0 if no epoch runs.
double train_network(FloatNetwork& net, std::vector<TrainingPosition>& train,
                     const std::vector<TrainingPosition>& held_out, const TrainingOptions& options,
                     std::FILE* report) {
    // Lives across epochs, so the averages carry on, but a second call starts them afresh.
    AdamState adam;
    std::vector<std::vector<float>> grads(options.threads, std::vector<float>(TRAINING_WEIGHTS));
    std::mt19937_64 random(options.seed);
    double rate = options.rate;
    double last = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int epoch = 1; epoch <= options.epochs; ++epoch) {
        std::shuffle(train.begin(), train.end(), random);
        const double train_loss = train_epoch(net, adam, train, options, rate, grads);
        last = held_out.empty()
                   ? train_loss
                   : training_loss(net, held_out.data(), static_cast<long>(held_out.size()),
                                   options.score_share, options.threads);
        if (report != nullptr) {
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            std::fprintf(report,
                         "epoch %d rate %.6f training loss %.6f held-out loss %.6f (%.0f s)\n",
                         epoch, rate, train_loss, last, seconds.count());
            std::fflush(report);
        }
        // With step_epochs 10 and step_factor 0.1, a rate of 0.001 holds for epochs 1 to 10 and
        // 0.0001 for 11 to 20. A step_epochs of 0 keeps the rate constant and must not reach the
        // modulo.
        if (options.step_epochs > 0 && epoch % options.step_epochs == 0)
            rate *= options.step_factor;
    }
    return last;
}

void quantise_network(const FloatNetwork& net, Network& out) {
    const float* w = net.weights.data();
    // Clamps before rounding so the result fits the integer it is cast to; with unit 100, 0.257
    // becomes 25.7 and is stored as 26.
    auto round_to = [](double value, double unit, double limit) {
        return std::lround(std::clamp(value * unit, -limit, limit));
    };
    for (int input = 0; input < NETWORK_INPUTS; ++input)
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            out.feature_weights[input][i] = static_cast<std::int16_t>(round_to(
                w[FEATURE_WEIGHTS_AT + input * NETWORK_HIDDEN + i], NETWORK_QA, INT16_LIMIT));
    for (int i = 0; i < NETWORK_HIDDEN; ++i)
        out.feature_biases[i] =
            static_cast<std::int16_t>(round_to(w[FEATURE_BIASES_AT + i], NETWORK_QA, INT16_LIMIT));
    for (int i = 0; i < 2 * NETWORK_HIDDEN; ++i)
        out.output_weights[i] = static_cast<std::int16_t>(
            round_to(w[OUTPUT_WEIGHTS_AT + i], NETWORK_QB, NETWORK_OUTPUT_WEIGHT_MAX));
    // The bias is added to products of a hidden value in units of NETWORK_QA and a weight in units
    // of NETWORK_QB, so it takes the product of both. The limit of 1e9 stays inside 32 bits.
    out.output_bias = static_cast<std::int32_t>(
        round_to(w[OUTPUT_BIAS_AT], double(NETWORK_QA) * NETWORK_QB, 1e9));
}

// Undoes the scaling but not the rounding or clamping: the 26 above comes back as 0.26, not 0.257.
void dequantise_network(const Network& net, FloatNetwork& out) {
    float* w = out.weights.data();
    for (int input = 0; input < NETWORK_INPUTS; ++input)
        for (int i = 0; i < NETWORK_HIDDEN; ++i)
            w[FEATURE_WEIGHTS_AT + input * NETWORK_HIDDEN + i] =
                static_cast<float>(net.feature_weights[input][i]) / NETWORK_QA;
    for (int i = 0; i < NETWORK_HIDDEN; ++i)
        w[FEATURE_BIASES_AT + i] = static_cast<float>(net.feature_biases[i]) / NETWORK_QA;
    for (int i = 0; i < 2 * NETWORK_HIDDEN; ++i)
        w[OUTPUT_WEIGHTS_AT + i] = static_cast<float>(net.output_weights[i]) / NETWORK_QB;
    w[OUTPUT_BIAS_AT] = static_cast<float>(net.output_bias / (double(NETWORK_QA) * NETWORK_QB));
}

} // namespace tarvik
