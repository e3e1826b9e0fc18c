// Syzygy endgame tables, read through Fathom (Debian's libfathom-dev): loading a path, the
// win/draw/loss probe the modern search makes along its line, and the root probe that keeps the
// moves which hold a position's result. A build without the library loads no table, and every
// probe finds nothing.
#pragma once

#include <cstddef>

#include "board/position.h"
#include "eval/line_sums.h"
#include "search/search_api.h"
#include "search/transposition.h"

namespace tarvik {

// A won table position at ply p scores TABLE_WIN_SCORE - p: above every evaluation, below every
// mate, and higher the nearer the root.
constexpr int TABLE_WIN_SCORE = MATE_BOUND - 1;
constexpr int TABLE_PROBLEM_SIZE =
    2112; // a load's problem text (a file name and why), terminator included

// What the tables say of a position for its side to move.
enum class TableOutcome { UNKNOWN, LOSS, DRAW, WIN };

// The root moves that keep the tables' result, best ranked first.
struct RootTableMoves {
    TableOutcome outcome = TableOutcome::UNKNOWN;
    Move moves[MAX_MOVES];
    int count = 0;
};

// --- Loading (never during a search) ---
// Whether the engine was built with the library; without it no table loads and the protocols
// offer no option for them.
bool tablebases_supported();
// Loads the tables of `path`, directories separated by ':'; the empty path unloads them. False,
// with every table unloaded and `problem` (TABLE_PROBLEM_SIZE) saying why, for a directory that
// is missing or holds no table, or a table file that is cut short or is no Syzygy table.
bool load_tablebases(const char* path, char* problem);
// The most pieces a loaded table holds, kings included; 0 when none is loaded.
int tablebase_pieces();

// --- Probing ---
// Whether `pos` (its pieces in `sums`) could be in the loaded tables: no more pieces than they
// hold and no castling right.
bool within_tables(const Position& pos, const PieceSums& sums);
// The tables' win/draw/loss for `pos`, which has just had a capture or pawn move (the probe needs
// a halfmove clock of 0); with `rules.fifty_move_rule`, cursed wins and blessed losses are draws.
// Thread safe.
TableOutcome probe_outcome(const Position& pos, const PieceSums& sums, const TableRules& rules);
// For a root within the tables: ranks its legal moves by distance to a capture or pawn move (by
// win/draw/loss when a distance table is missing) and keeps in `kept` those of `allowed`
// (`allowed_count` moves, or every legal move when 0) ranked best. `repeated` says that the game
// repeated a position since its last capture or pawn move, so a win must make progress at once.
// False, `kept` empty, when a probe fails. Not thread safe: the main thread calls it before the
// helpers search.
bool probe_root_tables(Position& pos, bool repeated, const TableRules& rules, const Move* allowed,
                       int allowed_count, RootTableMoves& kept);
// Whether the game record repeats a position since its last capture or pawn move, the position
// of `pos` included. Reads the game record.
bool repeated_since_zeroing(const Position& pos);
// The score a table outcome gives at `ply`.
int table_score(TableOutcome outcome, int ply);

} // namespace tarvik
