// Developer commands. They print plain text lines; a GUI never sends them.
#include "engine/developer.h"

#include <chrono>
#include <cstdint>

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/clock.h"
#include "engine/commands.h"
#include "engine/game.h"
#include "engine/search_choice.h"
#include "engine/tapered_report.h"
#include "eval/evaluate.h"
#include "eval/tables.h"
#include "io/send.h"
#include "io/time_source.h"
#include "search/think.h"

namespace tarvik {

namespace {

constexpr int MAX_PERFT_DEPTH = 20;
constexpr double BENCH_SECONDS_PER_MOVE = 1e9; // the bench is bounded by depth alone

// Positions of the bench: openings, middlegames and endgames.
constexpr const char* BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "r1bq1rk1/ppp1bppp/2n2n2/3pp3/2PP4/2N1PN2/PP2BPPP/R1BQK2R w KQ - 0 7",
    "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P1B2/2P1PN1P/PP1NBPP1/R2QK2R w KQ - 0 9",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/2P2N1P/PPB2PP1/RNBQR1K1 w - - 0 12",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1P2PNP1/PBPN1PBP/R2Q1RK1 w - - 0 11",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3r1k1/pp3pbp/1qp3p1/2B5/2BP2b1/Q1n2N2/P4PPP/3R1K1R b - - 0 17",
    "3r1rk1/p4ppp/1qp5/2p1n3/4P3/1PN1Q3/P1P2PPP/3R1RK1 w - - 0 20",
    "r1bqr1k1/pp3pbp/2np1np1/2p1p3/2P1P3/2NPBNP1/PP3PBP/R2Q1RK1 b - - 1 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
    "8/5pk1/6p1/8/5P2/6PK/8/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "4r1k1/5ppp/8/8/8/2B5/5PPP/4R1K1 b - - 0 1",
    "8/1k6/3p4/p2P1p2/P2P1P2/8/8/1K6 w - - 0 1",
    "r1bq1rk1/pppn1ppp/4pn2/3p4/1bPP4/2NBPN2/PP3PPP/R1BQK2R w KQ - 4 7",
    "2r3k1/pp3ppp/4p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 w - - 0 22",
    "r4rk1/pp1n1ppp/2p1pn2/q7/2BP4/2N1PQ2/PP3PPP/R4RK1 b - - 0 12",
    "8/3k4/8/2K5/8/8/8/7Q w - - 0 1",
};

// The bench is a command-line run: it reads no input (whose end would end the program) and
// prints no thinking.
constexpr SearchHooks BENCH_HOOKS{nullptr, nullptr, nullptr, clock_seconds};

long long milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

long long per_second(std::uint64_t count, long long milliseconds) {
    return milliseconds > 0 ? static_cast<long long>(count * 1000 / milliseconds) : 0;
}

} // namespace

void run_perft(int depth, bool divide) {
    if (depth < 1 || depth > MAX_PERFT_DEPTH) {
        send("Error (depth must be 1 to %d): %d\n", MAX_PERFT_DEPTH, depth);
        return;
    }
    // A side that could take the opposing king has no rules to count moves by.
    if (position_refused || moved_side_in_check()) {
        send("Error (illegal position): perft\n");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t leaves = 0;
    if (divide) {
        MoveList list;
        generate_moves(position, list);
        for (int i = 0; i < list.count; ++i) {
            Move& move = list.moves[i];
            make_move(position, move);
            ++position.ply;
            if (move_is_legal(position, move)) {
                const std::uint64_t below = perft(position, depth - 1);
                char text[MOVE_TEXT_LENGTH];
                format_move(move, text);
                send("%s %llu\n", text, static_cast<unsigned long long>(below));
                leaves += below;
            }
            --position.ply;
            unmake_move(position, move);
        }
    } else {
        leaves = perft(position, depth);
    }
    const long long ms = milliseconds_since(start);
    send("perft %d: %llu leaves, %lld ms, %lld leaves/s\n", depth,
         static_cast<unsigned long long>(leaves), ms, per_second(leaves, ms));
}

void print_evaluation() {
    if (position_refused) {
        send("Error (illegal position): eval\n");
        return;
    }
    chosen_search().print_evaluation();
}

void print_classic_evaluation() {
    init_piece_square_tables(position);
    EvalTerms t;
    evaluate_terms(position, t);
    send("phase: %s\n", middlegame ? "middle game" : "endgame");
    send("material and tables: %d\n", t.material);
    send("pawn structure: %d\n", t.pawns);
    send("rooks: %d\n", t.rooks);
    send("queen development: %d\n", t.queens);
    send("king safety: %d\n", t.king_safety);
    send("king wing: %d\n", t.king_wing);
    send("blocked centre: %d\n", t.blocked_centre);
    send("total for White: %d\n", t.total());
    send("total for the side to move: %d\n", evaluate(position));
}

int run_bench(int depth) {
    std::uint64_t total_nodes = 0;
    long long total_ms = 0;
    int index = 0;
    const int positions = static_cast<int>(sizeof BENCH_POSITIONS / sizeof BENCH_POSITIONS[0]);
    for (const char* fen : BENCH_POSITIONS) {
        set_position_from_fen(fen);
        reset_clocks();
        begin_search();
        // Emptying the tables is set-up, not search.
        chosen_search().prepare_bench();
        const auto start = std::chrono::steady_clock::now();
        const long searched = chosen_search().bench_search(depth).nodes;
        const long long ms = milliseconds_since(start);
        total_nodes += static_cast<std::uint64_t>(searched);
        total_ms += ms;
        send("position %2d/%d: %ld nodes, %lld ms\n", ++index, positions, searched, ms);
    }
    send("total: %llu nodes, %lld ms\n", static_cast<unsigned long long>(total_nodes), total_ms);
    send("Nodes searched: %llu\n", static_cast<unsigned long long>(total_nodes));
    send("Nodes/second: %lld\n", per_second(total_nodes, total_ms));
    return 0;
}

SearchResult classic_bench_search(int depth) {
    return think({BENCH_SECONDS_PER_MOVE, BENCH_SECONDS_PER_MOVE,
                  deepest_iteration(BENCH_SECONDS_PER_MOVE, depth)},
                 BENCH_HOOKS);
}

int run_perft_command(int depth, const char* fen) {
    set_initial_position(false);
    if (fen != nullptr && !set_position_from_fen(fen)) {
        send("Error (illegal position): %s\n", fen);
        return 1;
    }
    run_perft(depth, false);
    return 0;
}

} // namespace tarvik
