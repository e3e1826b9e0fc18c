// Thinking output. Times are whole seconds, so centiseconds are always multiples of 100.
#include "engine/report.h"

#include <cstdio>

#include "board/notation.h"
#include "board/position.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/time_source.h"
#include "io/send.h"
#include "search/ordering.h"
#include "search/root.h"

namespace tarvik {

namespace {

constexpr int SUMMARY_SIZE = 1024;

// Appends the principal variation, each move followed by a blank, to `out` of `size` bytes.
int append_pv(char* out, int used, int size) {
    for (int j = 1; j < pv_length[1] && used < size; ++j) {
        char text[MOVE_TEXT_LENGTH];
        format_move(pv_table[1][j], text);
        used += std::snprintf(out + used, static_cast<std::size_t>(size - used), "%s ", text);
    }
    return used;
}

} // namespace

void report_new_best(int score) {
    char line[SUMMARY_SIZE];
    const double centiseconds = (clock_seconds() - search_start_time) * 100;
    int used = std::snprintf(line, sizeof line, "%d %d %0.0f %li ", iteration_depth, score,
                             centiseconds, nodes);
    append_pv(line, used, SUMMARY_SIZE);
    send("%s\n", line);
}

void report_iteration(double elapsed_seconds) {
    char line[SUMMARY_SIZE];
    int used = std::snprintf(line, sizeof line,
                             "depth: %d, score: %d, time taken: %0.0f, nodes searched: %li, pv: ",
                             iteration_depth, root_score, elapsed_seconds, nodes);
    append_pv(line, used, SUMMARY_SIZE);
    send("%s\n", line);
    if (whisper_thinking)
        send("tellics whisper %s\n", line);
}

} // namespace tarvik
