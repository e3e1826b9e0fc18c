// The tapered evaluation term by term, so a user can see why the engine likes a position, and
// the loaded network's score beside it.
#include "engine/tapered_report.h"

#include "board/position.h"
#include "engine/network_option.h"
#include "eval/accumulator.h"
#include "eval/tapered_eval.h"
#include "io/send.h"

namespace tarvik {

void print_tapered_evaluation() {
    EvalTrace trace;
    const int score = trace_tapered(position, trace);
    TermScores terms;
    split_by_term(trace, terms);
    send("%-16s %8s %7s %8s %7s %6s %7s\n", "term", "White mg", "eg", "Black mg", "eg", "net mg",
         "eg");
    int mg = 0, eg = 0;
    for (int term = 0; term < TERM_COUNT; ++term) {
        const int net_mg = terms.mg[term][WHITE] - terms.mg[term][BLACK];
        const int net_eg = terms.eg[term][WHITE] - terms.eg[term][BLACK];
        send("%-16s %8d %7d %8d %7d %6d %7d\n", TERM_NAMES[term], terms.mg[term][WHITE],
             terms.eg[term][WHITE], terms.mg[term][BLACK], terms.eg[term][BLACK], net_mg, net_eg);
        mg += net_mg;
        eg += net_eg;
    }
    send("%-16s %8s %7s %8s %7s %6d %7d\n", "sum", "", "", "", "", mg, eg);
    send("phase: %d of %d (middle game %d, endgame %d)\n", trace.phase, PHASE_MAX, trace.phase,
         PHASE_MAX - trace.phase);
    send("endgame scale: %d of %d\n", trace.scale, SCALE_NORMAL);
    send("total for White: %d\n", blend(mg, eg, trace.phase, trace.scale));
    send("total for the side to move: %d\n", score);
    if (const Network* net = network_in_use()) {
        const int network_score = evaluate_network(*net, position);
        send("network for White: %d\n",
             position.side_to_move == WHITE ? network_score : -network_score);
        send("network for the side to move: %d\n", network_score);
    }
}

} // namespace tarvik
