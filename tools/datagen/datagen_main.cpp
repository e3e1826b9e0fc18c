// tarvik_datagen: plays games of the engine against itself and writes quiet positions of them
// with each game's result, in the tuner's input form (tools/tuner/tuning_data.h).
//   tarvik_datagen BOOK OUT GAMES SEED [--depth D | --nodes N] [--search classic|modern]
//                  [--evaluation network|tapered] [--scores]
// Each game starts from a random line of BOOK (data/tarvik.opn) and a few random plies, then the
// search (classic by default) plays both sides to DEPTH plies a move, or the modern search to N
// nodes a move; the modern search evaluates with the built-in network unless --evaluation
// tapered. Positions count from a few plies after that, when the side to move is not in check
// and its chosen move is no capture or promotion. With --scores each position also gets the
// search's score for the side to move, as the operation `ce SCORE;`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/game_move.h"
#include "board/legal_moves.h"
#include "board/make_unmake.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "book/book.h"
#include "eval/builtin_network.h"
#include "search/search_pool.h"
#include "search/think.h"
#include "search/transposition.h"

using namespace tarvik;

namespace {

constexpr int DEFAULT_DEPTH = 4;
constexpr int MODERN_TABLE_MB = 16;
constexpr int MIN_RANDOM_PLIES = 2;
constexpr int MAX_RANDOM_PLIES = 5;
constexpr int SKIPPED_PLIES = 4;    // plies after the random ones whose positions are left out
constexpr int MAX_GAME_PLIES = 400; // a longer game is a draw
constexpr int FIFTY_MOVE_PLIES = 100;
constexpr int REPETITIONS_FOR_DRAW = 3;
constexpr int WIN_SCORE = 1000;        // centipawns: a score this high for
constexpr int WIN_PLIES = 6;           // this many plies in a row ends the game as a win
constexpr int MATE_SCORE_BOUND = 5000; // scores beyond this are mates: not kept
constexpr double NO_TIME_LIMIT = 1e9;  // the search is bounded by depth or nodes alone

std::vector<Move> legal_moves() {
    MoveList list;
    generate_moves(position, list);
    std::vector<Move> legal;
    for (int i = 0; i < list.count; ++i) {
        ++position.ply;
        make_move(position, list.moves[i]);
        if (move_is_legal(position, list.moves[i]))
            legal.push_back(list.moves[i]);
        unmake_move(position, list.moves[i]);
        --position.ply;
    }
    return legal;
}

void play(const Move& move) {
    play_game_move(move);
    position.side_to_move ^= 1;
}

// The first four FEN fields of the current position.
std::string fen_fields() {
    static const char LETTERS[] = " PpNnKkRrQqBb";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int code = position.board[make_square(file, rank)];
            if (!is_piece(code)) {
                ++empty;
                continue;
            }
            if (empty > 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += LETTERS[code];
        }
        if (empty > 0)
            fen += static_cast<char>('0' + empty);
        if (rank > 0)
            fen += '/';
    }
    fen += position.side_to_move == WHITE ? " w " : " b ";
    char castling[CASTLING_TEXT_SIZE];
    write_castling(position, castling);
    fen += castling;
    fen += ' ';
    if (position.ghost_square != 0 && is_ghost(position.board[position.ghost_square])) {
        fen += static_cast<char>('a' + file_of(position.ghost_square));
        fen += static_cast<char>('1' + rank_of(position.ghost_square));
    } else {
        fen += '-';
    }
    return fen;
}

bool insufficient_material() {
    int minors = 0;
    for (Square sq = A1; sq <= H8; ++sq) {
        const int code = position.board[sq];
        if (code == W_PAWN || code == B_PAWN || code == W_ROOK || code == B_ROOK ||
            code == W_QUEEN || code == B_QUEEN)
            return false;
        if (code == W_KNIGHT || code == B_KNIGHT || code == W_BISHOP || code == B_BISHOP)
            ++minors;
    }
    return minors <= 1;
}

// How far each move is searched: to a depth, or (the modern search only) to a node count.
struct MoveBudget {
    int depth = DEFAULT_DEPTH;
    long long nodes = 0;              // 0: depth alone bounds the search
    const Network* network = nullptr; // the modern search's network, null: tapered
};

SearchLimits budget_limits(const MoveBudget& budget) {
    SearchLimits limits{NO_TIME_LIMIT, NO_TIME_LIMIT, budget.depth};
    limits.max_nodes = budget.nodes;
    limits.network = budget.network;
    return limits;
}

// The search's move and score for the side to move.
Move classic_search(const MoveBudget& budget, int& score) {
    const SearchResult result = think(budget_limits(budget), SearchHooks{});
    score = result.score;
    return result.move;
}

// The modern search's state, kept from move to move and emptied for each game.
struct ModernState {
    TranspositionTable table;
    SearchPool pool; // one thread
};
ModernState modern;

void new_modern_game() {
    clear_search_pool(modern.pool);
    clear_table(modern.table);
}

Move modern_search(const MoveBudget& budget, int& score) {
    const SearchResult result =
        search_with_pool(modern.pool, position, modern.table, budget_limits(budget), SearchHooks{});
    score = result.score;
    return result.move;
}

// The search that plays the games, and what a new game does to it.
struct GameSearch {
    Move (*search)(const MoveBudget& budget, int& score);
    void (*new_game)();
};
constexpr GameSearch CLASSIC_SEARCH = {classic_search, nullptr};
constexpr GameSearch MODERN_SEARCH = {modern_search, new_modern_game};

// Plays one game; appends its kept positions with the result to `out`. False when the opening
// already ended the game.
// A kept position: its FEN fields and the search's score for the side to move.
struct KeptPosition {
    std::string fen;
    int score;
};

bool play_game(std::mt19937& random, const GameSearch& engine, const MoveBudget& budget,
               bool with_scores, std::FILE* out) {
    set_initial_position(false);
    if (engine.new_game != nullptr)
        engine.new_game();
    const char* line = book_lines[random() % static_cast<unsigned>(book_line_count)];
    for (std::size_t at = 0; at + 4 <= std::strlen(line); at += 4) {
        const char text[5] = {line[at], line[at + 1], line[at + 2], line[at + 3], '\0'};
        Move move;
        if (!find_legal_move(position, text, move))
            break;
        play(move);
    }
    const int random_plies =
        MIN_RANDOM_PLIES + static_cast<int>(random() % (MAX_RANDOM_PLIES - MIN_RANDOM_PLIES + 1));
    for (int i = 0; i < random_plies; ++i) {
        const std::vector<Move> legal = legal_moves();
        if (legal.empty())
            return false;
        play(legal[random() % legal.size()]);
    }
    std::vector<KeptPosition> kept;
    std::map<std::string, int> seen;
    double result = 0.5;
    int winning_plies = 0, winning_side = WHITE;
    for (int played = 0; played < MAX_GAME_PLIES; ++played) {
        const std::vector<Move> legal = legal_moves();
        if (legal.empty()) {
            result = !in_check(position) ? 0.5 : position.side_to_move == WHITE ? 0.0 : 1.0;
            break;
        }
        const std::string fen = fen_fields();
        if (position.halfmove_clock >= FIFTY_MOVE_PLIES || insufficient_material() ||
            ++seen[fen] >= REPETITIONS_FOR_DRAW)
            break;
        int score = 0;
        const Move move = engine.search(budget, score);
        if (move.from == 0)
            break;
        const int white_score = position.side_to_move == WHITE ? score : -score;
        const bool quiet = !is_piece(move.captured) && move.en_passant == 0 && move.promotion == 0;
        if (played >= SKIPPED_PLIES && quiet && !in_check(position) &&
            std::abs(score) < MATE_SCORE_BOUND)
            kept.push_back({fen, score});
        if (std::abs(white_score) >= WIN_SCORE && (white_score > 0) == (winning_side == WHITE)) {
            if (++winning_plies >= WIN_PLIES) {
                result = winning_side == WHITE ? 1.0 : 0.0;
                break;
            }
        } else {
            winning_side = white_score > 0 ? WHITE : BLACK;
            winning_plies = std::abs(white_score) >= WIN_SCORE ? 1 : 0;
        }
        play(move);
    }
    const char* text = result == 1.0 ? "1-0" : result == 0.0 ? "0-1" : "1/2-1/2";
    for (const KeptPosition& p : kept) {
        if (with_scores)
            std::fprintf(out, "%s ce %d; c9 \"%s\";\n", p.fen.c_str(), p.score, text);
        else
            std::fprintf(out, "%s c9 \"%s\";\n", p.fen.c_str(), text);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    MoveBudget budget;
    bool with_scores = false;
    const GameSearch* engine = &CLASSIC_SEARCH;
    bool tapered = false;
    bool understood = argc >= 5;
    for (int i = 5; understood && i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--scores") == 0) {
            with_scores = true;
            continue;
        }
        if (++i == argc) {
            understood = false;
            break;
        }
        const char* value = argv[i];
        if (std::strcmp(word, "--depth") == 0)
            budget.depth = std::atoi(value);
        else if (std::strcmp(word, "--nodes") == 0)
            budget.nodes = std::atoll(value);
        else if (std::strcmp(word, "--search") == 0 && std::strcmp(value, "modern") == 0)
            engine = &MODERN_SEARCH;
        else if (std::strcmp(word, "--evaluation") == 0 && std::strcmp(value, "tapered") == 0)
            tapered = true;
        else if (std::strcmp(word, "--evaluation") == 0 && std::strcmp(value, "network") == 0)
            tapered = false;
        else
            understood = std::strcmp(word, "--search") == 0 && std::strcmp(value, "classic") == 0;
    }
    // A node budget bounds the modern search alone; its depth is then the deepest there is.
    if (budget.nodes != 0)
        budget.depth = MAX_SEARCH_DEPTH;
    if (!understood || budget.nodes < 0 || (budget.nodes > 0 && engine != &MODERN_SEARCH)) {
        std::fprintf(stderr, "usage: tarvik_datagen BOOK OUT GAMES SEED [--depth D | --nodes N] "
                             "[--search classic|modern] [--evaluation network|tapered] "
                             "[--scores]\n"
                             "(--nodes needs --search modern)\n");
        return 1;
    }
    const int games = std::atoi(argv[3]);
    std::FILE* book = std::fopen(argv[1], "r");
    if (book == nullptr || games <= 0 || budget.depth <= 0 || budget.depth > MAX_SEARCH_DEPTH) {
        std::fprintf(stderr, "tarvik_datagen: cannot read %s, or a bad count\n", argv[1]);
        return 1;
    }
    read_book(book);
    std::fclose(book);
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr || book_line_count == 0) {
        std::fprintf(stderr, "tarvik_datagen: cannot write %s, or the book is empty\n", argv[2]);
        return 1;
    }
    if (engine == &MODERN_SEARCH) {
        budget.network = tapered ? nullptr : builtin_network();
        if (!tapered && budget.network == nullptr) {
            std::fprintf(stderr, "tarvik_datagen: the built-in network cannot be read\n");
            return 1;
        }
        set_search_threads(modern.pool, 1);
        if (!resize_table(modern.table, MODERN_TABLE_MB)) {
            std::fprintf(stderr, "tarvik_datagen: no memory for the table\n");
            return 1;
        }
    }
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    for (int game = 0; game < games; ++game)
        play_game(random, *engine, budget, with_scores, out);
    std::fclose(out);
    return 0;
}
