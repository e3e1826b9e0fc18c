// Syzygy tables through Fathom. The files are checked before Fathom sees them: it reads a table
// only at its first probe, and then complains on standard output, in no protocol's words.
#include "search/tablebase.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "board/legal_moves.h"
#include "board/zobrist.h"
#include "search/modern_ordering.h"

#ifdef TARVIK_SYZYGY
#include <tbprobe.h>
#endif

namespace tarvik {

#ifdef TARVIK_SYZYGY

namespace {

constexpr char PATH_SEPARATOR = ':';
constexpr int FIFTY_MOVE_PLIES = 100;
constexpr int MAX_PATH_TEXT = 1024; // one directory of a path, terminator included
// Every Syzygy file is 16 bytes longer than a multiple of 64, and opens with its kind's magic.
constexpr long FILE_SIZE_STEP = 64;
constexpr long FILE_SIZE_REMAINDER = 16;
constexpr unsigned char WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr unsigned char DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};

bool ends_with(const char* text, const char* tail) {
    const std::size_t length = std::strlen(text), tail_length = std::strlen(tail);
    return length >= tail_length && std::strcmp(text + length - tail_length, tail) == 0;
}

// Whether the file at `name` has a Syzygy file's length and opens with `magic`.
bool is_table_file(const char* name, const unsigned char (&magic)[4]) {
    struct stat status;
    if (stat(name, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size % FILE_SIZE_STEP != FILE_SIZE_REMAINDER)
        return false;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return false;
    unsigned char head[4] = {};
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && std::memcmp(head, magic, sizeof head) == 0;
}

// Checks every table file of `directory`; false with `problem` set for a missing directory or a
// file that is no table. `found` counts the tables.
bool check_directory(const char* directory, char* problem, int& found) {
    DIR* listing = opendir(directory);
    if (listing == nullptr) {
        std::snprintf(problem, TABLE_PROBLEM_SIZE, "%s: no such directory", directory);
        return false;
    }
    bool good = true;
    while (const dirent* entry = readdir(listing)) {
        const bool wdl = ends_with(entry->d_name, ".rtbw");
        if (!wdl && !ends_with(entry->d_name, ".rtbz"))
            continue;
        char name[MAX_PATH_TEXT * 2];
        std::snprintf(name, sizeof name, "%s/%s", directory, entry->d_name);
        if (!is_table_file(name, wdl ? WDL_MAGIC : DTZ_MAGIC)) {
            std::snprintf(problem, TABLE_PROBLEM_SIZE, "%s: not a Syzygy table", name);
            good = false;
            break;
        }
        ++found;
    }
    closedir(listing);
    return good;
}

// Checks each directory of `path`; false with `problem` set at the first that fails.
bool check_path(const char* path, char* problem) {
    int found = 0;
    const char* start = path;
    for (;;) {
        const char* end = std::strchr(start, PATH_SEPARATOR);
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
        if (length >= MAX_PATH_TEXT) {
            std::snprintf(problem, TABLE_PROBLEM_SIZE, "a directory name is too long");
            return false;
        }
        if (length > 0) {
            char directory[MAX_PATH_TEXT];
            std::memcpy(directory, start, length);
            directory[length] = 0;
            if (!check_directory(directory, problem, found))
                return false;
        }
        if (end == nullptr)
            break;
        start = end + 1;
    }
    if (found == 0)
        std::snprintf(problem, TABLE_PROBLEM_SIZE, "%s: no Syzygy table there", path);
    return found > 0;
}

// The position as Fathom's square sets, a1 = bit 0 as the sums hold them.
struct TableBoard {
    SquareSet white, black, kings, queens, rooks, bishops, knights, pawns;
    unsigned en_passant; // the square a pawn passed, 0 for none
    bool white_to_move;
};

TableBoard table_board(const Position& pos, const PieceSums& sums) {
    const SquareSet* k = sums.kinds;
    TableBoard b{};
    b.white = k[W_PAWN] | k[W_KNIGHT] | k[W_BISHOP] | k[W_ROOK] | k[W_QUEEN] | k[W_KING];
    b.black = k[B_PAWN] | k[B_KNIGHT] | k[B_BISHOP] | k[B_ROOK] | k[B_QUEEN] | k[B_KING];
    b.kings = k[W_KING] | k[B_KING];
    b.queens = k[W_QUEEN] | k[B_QUEEN];
    b.rooks = k[W_ROOK] | k[B_ROOK];
    b.bishops = k[W_BISHOP] | k[B_BISHOP];
    b.knights = k[W_KNIGHT] | k[B_KNIGHT];
    b.pawns = k[W_PAWN] | k[B_PAWN];
    if (is_ghost(pos.board[pos.ghost_square]))
        b.en_passant = static_cast<unsigned>(std::countr_zero(SQUARE_SETS.bit[pos.ghost_square]));
    b.white_to_move = pos.side_to_move == WHITE;
    return b;
}

// A Fathom result for the side to move, with the fifty-move rule as `rules` say.
TableOutcome outcome_of(unsigned wdl, const TableRules& rules) {
    switch (wdl) {
    case TB_WIN:
        return TableOutcome::WIN;
    case TB_LOSS:
        return TableOutcome::LOSS;
    case TB_CURSED_WIN:
        return rules.fifty_move_rule ? TableOutcome::DRAW : TableOutcome::WIN;
    case TB_BLESSED_LOSS:
        return rules.fifty_move_rule ? TableOutcome::DRAW : TableOutcome::LOSS;
    default:
        return TableOutcome::DRAW;
    }
}

// Ranks at or beyond these win or lose in spite of the fifty-move rule (Fathom's scale: 1000 a
// sure win, 0 a draw, ranks between a win or loss the clock may spoil).
constexpr int RULE_WIN_RANK = 900;

TableOutcome outcome_of_rank(int rank, const TableRules& rules) {
    const int win_rank = rules.fifty_move_rule ? RULE_WIN_RANK : 1;
    if (rank >= win_rank)
        return TableOutcome::WIN;
    if (rank <= -win_rank)
        return TableOutcome::LOSS;
    return TableOutcome::DRAW;
}

// The generated move that is Fathom's `move`, NO_MOVE when none is.
Move generated_move(const MoveList& legal, TbMove move) {
    constexpr Piece PROMOTED[5] = {EMPTY, W_QUEEN, W_ROOK, W_BISHOP, W_KNIGHT};
    const unsigned from = TB_MOVE_FROM(move), to = TB_MOVE_TO(move);
    const Piece promoted = PROMOTED[TB_MOVE_PROMOTES(move)];
    for (int i = 0; i < legal.count; ++i) {
        const Move& m = legal.moves[i];
        // Black's piece codes are White's plus one.
        const int kind = m.promotion == 0 ? EMPTY : m.promotion - (m.promotion % 2 == 0 ? 1 : 0);
        if (std::countr_zero(SQUARE_SETS.bit[m.from]) == static_cast<int>(from) &&
            std::countr_zero(SQUARE_SETS.bit[m.to]) == static_cast<int>(to) && kind == promoted)
            return m;
    }
    return NO_MOVE;
}

// The most pieces of the loaded tables: Fathom's TB_LARGEST keeps its last value when its
// tables are unloaded, so the count is kept here.
int loaded_pieces;

// Debian's libfathom is built without its own lock: the first probe of a table maps it and sets
// up its decoding, which two threads must not do at once. So a material is probed under
// `first_probe` until it has been once; later probes only read the table and run unlocked.
constexpr int WARM_SLOTS = 4096; // materials probed once; past that, new ones always lock
constexpr int WARM_SHIFT = 64 - 12;
constexpr std::uint64_t WARM_MIX = 0x9E3779B97F4A7C15ULL;
std::mutex first_probe;
std::atomic<std::uint64_t> warm[WARM_SLOTS]; // material keys, 0 for an empty slot

// The piece counts of both sides, four bits a kind, never 0 (the kings are counted).
std::uint64_t material_key(const PieceSums& sums) {
    std::uint64_t key = 0;
    for (int code = W_PAWN; code <= B_BISHOP; ++code)
        key = key << 4 | static_cast<std::uint64_t>(std::popcount(sums.kinds[code]));
    return key;
}

// The slot of `key`, or of the empty one where it would go; -1 when neither is found.
int warm_slot(std::uint64_t key) {
    int slot = static_cast<int>(key * WARM_MIX >> WARM_SHIFT);
    for (int tries = 0; tries < WARM_SLOTS; ++tries, slot = (slot + 1) % WARM_SLOTS) {
        const std::uint64_t held = warm[slot].load(std::memory_order_acquire);
        if (held == key || held == 0)
            return slot;
    }
    return -1;
}

// Fathom's ranking of the root moves: large (a few kilobytes per move), and only the main
// thread probes the root.
TbRootMoves root_ranks;

// Loads the tables of `path` ("" unloads them) with standard error kept from Fathom: letting go
// of tables it has mapped, Debian's Fathom prints "munmap: ..." lines there, which GUIs would log
// as the engine's errors. Nothing else writes there meanwhile: tables load between searches.
bool init_quietly(const char* path) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    const bool loaded = tb_init(path);
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0)
        close(null);
    return loaded;
}

} // namespace

bool tablebases_supported() {
    return true;
}

bool load_tablebases(const char* path, char* problem) {
    problem[0] = 0;
    const bool good = path[0] == 0 || check_path(path, problem);
    loaded_pieces = 0;
    for (std::atomic<std::uint64_t>& slot : warm)
        slot.store(0, std::memory_order_relaxed);
    if (init_quietly(good ? path : "") && good && path[0] != 0)
        loaded_pieces = static_cast<int>(TB_LARGEST);
    return good;
}

int tablebase_pieces() {
    return loaded_pieces;
}

bool within_tables(const Position& pos, const PieceSums& sums) {
    const int pieces = std::popcount(squares_of_side(sums, WHITE) | squares_of_side(sums, BLACK));
    return pieces <= tablebase_pieces() && !has_castling_right(pos);
}

TableOutcome probe_outcome(const Position& pos, const PieceSums& sums, const TableRules& rules) {
    const TableBoard b = table_board(pos, sums);
    const auto probe = [&] {
        return tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                            b.pawns, 0, 0, b.en_passant, b.white_to_move);
    };
    const std::uint64_t key = material_key(sums);
    int slot = warm_slot(key);
    unsigned wdl = 0;
    if (slot >= 0 && warm[slot].load(std::memory_order_acquire) == key) {
        wdl = probe();
    } else {
        const std::lock_guard lock(first_probe);
        wdl = probe();
        // Looked for again under the lock: another thread may have taken the slot meanwhile.
        slot = warm_slot(key);
        if (slot >= 0)
            warm[slot].store(key, std::memory_order_release);
    }
    return wdl == TB_RESULT_FAILED ? TableOutcome::UNKNOWN : outcome_of(wdl, rules);
}

bool probe_root_tables(Position& pos, bool repeated, const TableRules& rules, const Move* allowed,
                       int allowed_count, RootTableMoves& kept) {
    kept.count = 0;
    kept.outcome = TableOutcome::UNKNOWN;
    PieceSums sums;
    sum_pieces(pos, sums);
    if (tablebase_pieces() == 0 || !within_tables(pos, sums))
        return false;
    const TableBoard b = table_board(pos, sums);
    // Fathom keeps the clock in a byte; past the rule's hundred plies the game is drawn anyway.
    const auto rule50 = static_cast<unsigned>(std::min(pos.halfmove_clock, FIFTY_MOVE_PLIES));
    if (tb_probe_root_dtz(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                          b.pawns, rule50, 0, b.en_passant, b.white_to_move, repeated,
                          rules.fifty_move_rule, &root_ranks) == 0 &&
        tb_probe_root_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights,
                          b.pawns, rule50, 0, b.en_passant, b.white_to_move, rules.fifty_move_rule,
                          &root_ranks) == 0)
        return false;
    MoveList legal;
    list_legal_moves(pos, legal);
    // The moves the search may play, each with its rank.
    int ranks[MAX_MOVES];
    int best_rank = 0;
    for (unsigned i = 0; i < root_ranks.size; ++i) {
        const Move move = generated_move(legal, root_ranks.moves[i].move);
        const bool listed = allowed_count == 0 ||
                            std::any_of(allowed, allowed + allowed_count,
                                        [&](const Move& m) { return same_move_text(m, move); });
        if (move.from == 0 || !listed)
            continue;
        const int rank = root_ranks.moves[i].tbRank;
        if (kept.count == 0 || rank > best_rank)
            best_rank = rank;
        ranks[kept.count] = rank;
        kept.moves[kept.count++] = move;
    }
    int count = 0;
    for (int i = 0; i < kept.count; ++i)
        if (ranks[i] == best_rank)
            kept.moves[count++] = kept.moves[i];
    kept.count = count;
    if (count > 0)
        kept.outcome = outcome_of_rank(best_rank, rules);
    return count > 0;
}

#else

bool tablebases_supported() {
    return false;
}

bool load_tablebases(const char* path, char* problem) {
    std::snprintf(problem, TABLE_PROBLEM_SIZE, "this build reads no Syzygy tables");
    return path[0] == 0;
}

int tablebase_pieces() {
    return 0;
}

bool within_tables(const Position&, const PieceSums&) {
    return false;
}

TableOutcome probe_outcome(const Position&, const PieceSums&, const TableRules&) {
    return TableOutcome::UNKNOWN;
}

bool probe_root_tables(Position&, bool, const TableRules&, const Move*, int, RootTableMoves& kept) {
    kept.count = 0;
    kept.outcome = TableOutcome::UNKNOWN;
    return false;
}

#endif

bool repeated_since_zeroing(const Position& pos) {
    // The newest snapshot is the current position; a full record no longer is.
    if (position_count == 0 || position_count >= MAX_GAME_POSITIONS)
        return false;
    const int newest = position_count - 1;
    const int oldest = std::max(0, newest - pos.halfmove_clock);
    Key keys[MAX_GAME_POSITIONS];
    for (int k = oldest; k <= newest; ++k)
        keys[k] = placement_key(position_history[k], WHITE);
    // Snapshots an even number of plies apart have the same side to move.
    for (int k = newest; k >= oldest; --k)
        for (int earlier = k - 4; earlier >= oldest; earlier -= 2)
            if (keys[k] == keys[earlier])
                return true;
    return false;
}

int table_score(TableOutcome outcome, int ply) {
    switch (outcome) {
    case TableOutcome::WIN:
        return TABLE_WIN_SCORE - ply;
    case TableOutcome::LOSS:
        return -TABLE_WIN_SCORE + ply;
    default:
        return 0;
    }
}

} // namespace tarvik
