// Choosing a book move: every matching line votes for its next move, and the draw is weighted
// by those votes.
#include <cstring>

#include "board/legal_moves.h"
#include "board/position.h"
#include "book/book.h"

namespace tarvik {

namespace {

constexpr int MOVE_CHARS = 4;

Move fixed_first_move(int r) {
    static constexpr std::uint8_t FROM[4] = {E2, D2, C2, G1};
    static constexpr std::uint8_t TO[4] = {E4, D4, C4, F3};
    Move move = NO_MOVE;
    move.from = FROM[r % 4];
    move.to = TO[r % 4];
    move.captured = EMPTY;
    return move;
}

} // namespace

Move choose_book_move() {
    if (game_move_count == 0)
        return fixed_first_move(book_random());

    static Move candidates[MAX_BOOK_LINES];
    int count = 0;
    const std::size_t played = static_cast<std::size_t>(MOVE_CHARS) * game_move_count;
    for (int line = 0; line < book_line_count; ++line) {
        const char* text = book_lines[line];
        if (std::strlen(text) < played || std::strncmp(text, move_history_text, played) != 0)
            continue;
        char next[MOVE_CHARS + 1] = {};
        std::strncpy(next, text + played, MOVE_CHARS);
        if (find_legal_move(position, next, candidates[count]))
            ++count;
    }
    if (count == 0)
        return NO_MOVE;
    return candidates[book_random() % count];
}

} // namespace tarvik
