// Thinking output: xboard times in centiseconds, UCI times in milliseconds.
#include "engine/report.h"

#include <cmath>
#include <cstdio>

#include "board/make_unmake.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/analysis.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/time_source.h"
#include "engine/uci.h"
#include "eval/evaluate.h"
#include "eval/tables.h"
#include "io/send.h"
#include "search/alpha_beta.h"
#include "search/ordering.h"
#include "search/root.h"

namespace tarvik {

namespace {

constexpr int SUMMARY_SIZE = 1024;
constexpr int FIRST_POSTED_DEPTH = 4; // shallower iterations post nothing outside analysis
constexpr int MATE_SCORES = MAX_PLY;  // scores this close to INFINITE_SCORE are mates

// Appends `count` moves, each followed by a blank, to `out` of `size` bytes.
int append_moves(char* out, int used, int size, const Move* moves, int count) {
    for (int j = 0; j < count && used < size; ++j) {
        char text[MOVE_TEXT_LENGTH];
        format_move(moves[j], text);
        used += std::snprintf(out + used, static_cast<std::size_t>(size - used), "%s ", text);
    }
    return used;
}

// Appends the principal variation of the root, each move followed by a blank.
int append_pv(char* out, int used, int size) {
    return append_moves(out, used, size, &pv_table[1][1], pv_length[1] - 1);
}

void send_thinking_line(int score) {
    char line[SUMMARY_SIZE];
    const double centiseconds = (clock_seconds() - search_start_time) * 100;
    int used = std::snprintf(line, sizeof line, "%d %d %0.0f %li ", iteration_depth, score,
                             centiseconds, nodes);
    append_pv(line, used, SUMMARY_SIZE);
    send("%s\n", line);
}

// "cp S", or "mate M" with M moves to the mate, negative when the engine is mated.
int format_uci_score(char* out, int size, int score) {
    const auto length = static_cast<std::size_t>(size);
    if (score > INFINITE_SCORE - MATE_SCORES)
        return std::snprintf(out, length, "mate %d", (INFINITE_SCORE - score) / 2);
    if (score < -INFINITE_SCORE + MATE_SCORES)
        return std::snprintf(out, length, "mate %d", -(INFINITE_SCORE + score - 1) / 2);
    return std::snprintf(out, length, "cp %d", score);
}

// "info depth D score S time MS nodes N nps X pv MOVES", timed from the start of the search.
void send_uci_line(int depth, int score, long node_count, const Move* pv, int length) {
    char line[SUMMARY_SIZE];
    const long milliseconds = std::lround((clock_seconds() - search_start_time) * 1000);
    const long nps = milliseconds > 0 ? node_count * 1000 / milliseconds : 0;
    int used = std::snprintf(line, sizeof line, "info depth %d score ", depth);
    used += format_uci_score(line + used, SUMMARY_SIZE - used, score);
    used += std::snprintf(line + used, static_cast<std::size_t>(SUMMARY_SIZE - used),
                          " time %ld nodes %li nps %ld pv ", milliseconds, node_count, nps);
    used = append_moves(line, used, SUMMARY_SIZE, pv, length);
    // UCI lines carry no blank at their end.
    if (used > 0 && used < SUMMARY_SIZE && line[used - 1] == ' ')
        line[used - 1] = 0;
    send("%s\n", line);
}

void send_uci_info(int score) {
    send_uci_line(iteration_depth, score, nodes, &pv_table[1][1], pv_length[1] - 1);
}

} // namespace

void report_new_best(int score) {
    if (uci_mode)
        send_uci_info(score);
    else if (analysis_mode || (iteration_depth >= FIRST_POSTED_DEPTH && post_thinking))
        send_thinking_line(score);
}

void report_iteration(double elapsed_seconds) {
    if (uci_mode) {
        send_uci_info(root_score);
        return;
    }
    if (analysis_mode) {
        send_thinking_line(root_score);
        return;
    }
    if (iteration_depth < FIRST_POSTED_DEPTH || !post_thinking)
        return;
    char line[SUMMARY_SIZE];
    int used = std::snprintf(line, sizeof line,
                             "depth: %d, score: %d, time taken: %0.0f, nodes searched: %li, pv: ",
                             iteration_depth, root_score, elapsed_seconds, nodes);
    append_pv(line, used, SUMMARY_SIZE);
    send("%s\n", line);
    if (whisper_thinking)
        send("tellics whisper %s\n", line);
}

void report_book_move(const Move& move) {
    if (!uci_mode)
        return;
    // The score is the evaluation of the position the move leads to: one node, depth 1.
    Move played = move;
    init_piece_square_tables();
    make_move(played);
    const int score = -evaluate();
    unmake_move(played);
    send("info string book move\n");
    send_uci_line(1, score, 1, &move, 1);
}

void report_unfinished_iteration(int depth, int score, const Move* pv, int length) {
    if (uci_mode)
        send_uci_line(depth, score, nodes, pv, length);
}

} // namespace tarvik
