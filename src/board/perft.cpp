// Perft: the plain recursive count, every move made, tested and taken back.
#include "board/perft.h"

#include "board/attacks.h"
#include "board/make_unmake.h"
#include "board/movegen.h"

namespace tarvik {

void (*perft_poll)();

namespace {

constexpr int PERFT_POLL_NODES = 10000; // inner nodes between two calls of perft_poll
int poll_countdown = PERFT_POLL_NODES;

} // namespace

std::uint64_t perft(Position& pos, int depth) {
    if (depth <= 0)
        return 1;
    if (perft_poll != nullptr && --poll_countdown <= 0) {
        poll_countdown = PERFT_POLL_NODES;
        perft_poll();
    }
    MoveList list;
    generate_moves(pos, list);
    const bool was_in_check = in_check(pos);
    std::uint64_t leaves = 0;
    for (int i = 0; i < list.count; ++i) {
        Move& move = list.moves[i];
        make_move(pos, move);
        ++pos.ply;
        if (move_is_legal_known(pos, move, was_in_check))
            leaves += depth == 1 ? 1 : perft(pos, depth - 1);
        --pos.ply;
        unmake_move(pos, move);
    }
    return leaves;
}

} // namespace tarvik
