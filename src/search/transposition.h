// The transposition table: what earlier searches found about a position, by key, shared by the
// search threads. Buckets of five entries share a cache line; a new result replaces the entry
// that is shallowest and oldest. Mate scores are stored as distances from the position, not
// from the root.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "board/types.h"
#include "board/zobrist.h"

namespace tarvik {

constexpr int DEFAULT_HASH_MB = 32;
constexpr int MAX_HASH_MB = 4096;
constexpr int MATE_SCORE = 32000;             // mate at the root; mate in n plies is MATE - n
constexpr int MATE_BOUND = MATE_SCORE - 1000; // scores beyond it are mates
constexpr int BUCKET_ENTRIES = 5;             // 12-byte entries: five fill a 64-byte line

enum Bound : std::uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

// One entry in three words that threads read and write without a lock. The first word is the
// key's low half XORed with the other two, so that an entry torn by two threads writing it at
// once reads as another position's and is ignored.
struct TTEntry {
    std::atomic<std::uint32_t> lock;  // the key's low half ^ data ^ extra
    std::atomic<std::uint32_t> data;  // score (16 bits, mates counted from here), from, to
    std::atomic<std::uint32_t> extra; // promotion, depth, search generation, bound
};

struct alignas(64) TTBucket {
    TTEntry entries[BUCKET_ENTRIES];
};

// Gives back the memory resize_table took.
struct FreeBuckets {
    void operator()(TTBucket* buckets) const;
};

struct TranspositionTable {
    std::unique_ptr<TTBucket[], FreeBuckets> buckets;
    std::uint64_t bucket_count = 0;
    std::uint8_t age = 0; // generation of the current search
};

// What a probe found; `found` false leaves the rest empty.
struct TTProbe {
    bool found;
    int score; // counted from the root, for a position `height` plies from it
    int depth;
    Bound bound;
    Move move; // from, to and promotion only
};

// --- Operations ---
// Gives the table `megabytes` of memory (1..MAX_HASH_MB), every entry empty. False, with the
// table as it was, when the memory cannot be had.
bool resize_table(TranspositionTable& table, int megabytes);
// Empties every entry.
void clear_table(TranspositionTable& table);
// Bytes the table holds.
std::uint64_t table_bytes(const TranspositionTable& table);
// A new search: entries of earlier ones become the first to be replaced.
void age_table(TranspositionTable& table);
// Looks the key up; `height` is the position's distance from the root, for mate scores.
TTProbe probe_table(const TranspositionTable& table, Key key, int height);
// Stores a result for the key; keeps the old move when `move` is none.
void store_table(TranspositionTable& table, Key key, int height, int score, int depth, Bound bound,
                 const Move& move);
// Starts loading the key's bucket into the cache, ahead of its probe.
inline void prefetch_table(const TranspositionTable& table, Key key) {
    __builtin_prefetch(&table.buckets[((key >> 32) * table.bucket_count) >> 32]);
}
// Permille of the first thousand entries written by the current search.
int table_fill_permille(const TranspositionTable& table);
// A mate score from the root as stored, counted from the position `height` plies away, and back.
int score_to_table(int score, int height);
int score_from_table(int score, int height);

} // namespace tarvik
