// Thinking output, formatted from what the search reports: xboard times in centiseconds, UCI
// times in milliseconds.
#include "engine/report.h"

#include <cmath>
#include <cstdio>

#include "board/make_unmake.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/history.h"
#include "eval/evaluate.h"
#include "eval/tables.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/alpha_beta.h"
#include "search/repetition.h"

namespace tarvik {

namespace {

constexpr int SUMMARY_SIZE = 1024;
constexpr int FIRST_POSTED_DEPTH = 4; // shallower iterations post nothing outside analysis
constexpr int MATE_SCORES = MAX_PLY;  // scores this close to INFINITE_SCORE are mates

// Appends the principal variation, each move followed by a blank, to `out` of `size` bytes.
int append_pv(const SearchReport& report, char* out, int used, int size) {
    for (int j = 0; j < report.pv_length && used < size; ++j) {
        char text[MOVE_TEXT_LENGTH];
        format_move(report.pv[j], text);
        used += std::snprintf(out + used, static_cast<std::size_t>(size - used), "%s ", text);
    }
    return used;
}

void send_thinking_line(const SearchReport& report) {
    char line[SUMMARY_SIZE];
    const double centiseconds = (clock_seconds() - search_start_time) * 100;
    int used = std::snprintf(line, sizeof line, "%d %d %0.0f %li ", report.depth, report.score,
                             centiseconds, report.nodes);
    append_pv(report, line, used, SUMMARY_SIZE);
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

bool posted(const SearchReport& report) {
    return report.depth >= FIRST_POSTED_DEPTH && post_thinking;
}

} // namespace

void report_xboard_best(const SearchReport& report) {
    if (posted(report))
        send_thinking_line(report);
}

void report_xboard_iteration(const SearchReport& report) {
    if (!posted(report))
        return;
    char line[SUMMARY_SIZE];
    int used = std::snprintf(line, sizeof line,
                             "depth: %d, score: %d, time taken: %0.0f, nodes searched: %li, pv: ",
                             report.depth, report.score, report.seconds, report.nodes);
    append_pv(report, line, used, SUMMARY_SIZE);
    send("%s\n", line);
    if (whisper_thinking)
        send("tellics whisper %s\n", line);
}

void report_analysis(const SearchReport& report) {
    send_thinking_line(report);
}

void report_uci(const SearchReport& report) {
    char line[SUMMARY_SIZE];
    const long milliseconds = std::lround((clock_seconds() - search_start_time) * 1000);
    const long nps = milliseconds > 0 ? report.nodes * 1000 / milliseconds : 0;
    int used = std::snprintf(line, sizeof line, "info depth %d score ", report.depth);
    used += format_uci_score(line + used, SUMMARY_SIZE - used, report.score);
    used += std::snprintf(line + used, static_cast<std::size_t>(SUMMARY_SIZE - used),
                          " time %ld nodes %li nps %ld pv ", milliseconds, report.nodes, nps);
    // The search sees repetitions at the root only; a GUI stops a line at the game's third
    // occurrence of a position, so the line shown ends there.
    SearchReport shown = report;
    shown.pv_length = line_up_to_third_occurrence(report.pv, report.pv_length, game_start_board());
    used = append_pv(shown, line, used, SUMMARY_SIZE);
    // UCI lines carry no blank at their end.
    if (used > 0 && used < SUMMARY_SIZE && line[used - 1] == ' ')
        line[used - 1] = 0;
    send("%s\n", line);
}

void report_uci_book_move(const Move& move) {
    // The score is the evaluation of the position the move leads to: one node, depth 1.
    Move played = move;
    init_piece_square_tables(position);
    make_move(position, played);
    const int score = -evaluate(position);
    unmake_move(position, played);
    send("info string book move\n");
    report_uci(SearchReport{1, score, 1, 0.0, &move, 1});
}

void report_uci_unfinished(const SearchResult& result) {
    report_uci(SearchReport{result.depth, result.score, result.nodes, result.seconds, result.pv,
                            result.pv_length});
}

} // namespace tarvik
