// Table memory, probe and store. The bucket comes from the key's high half, so that the low half
// stored in the entry tells apart positions that share a bucket.
#include "search/transposition.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarvik {

namespace {

constexpr int FILL_SAMPLE_BUCKETS = 200; // 1000 entries
constexpr int AGE_WEIGHT = 4;            // one search of age counts as this many plies of depth
constexpr int KEEP_DEEPER_PLIES = 3;
constexpr int BYTES_PER_MB = 1 << 20;
constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{2} << 20;

// The same bucket as prefetch_table's.
TTBucket& bucket_of(const TranspositionTable& table, Key key) {
    return table.buckets[((key >> 32) * table.bucket_count) >> 32];
}

std::uint32_t check_of(Key key) {
    return static_cast<std::uint32_t>(key);
}

// Memory for the buckets, aligned to their cache lines. A table of whole 2 MB pages is aligned
// to them and asks for huge pages: a probe then seldom misses the processor's cache of address
// translations.
TTBucket* allocate_buckets(std::size_t bytes) {
    const bool whole_pages = bytes % HUGE_PAGE_BYTES == 0;
    void* memory = std::aligned_alloc(whole_pages ? HUGE_PAGE_BYTES : alignof(TTBucket), bytes);
#if defined(__linux__)
    if (memory != nullptr && whole_pages)
        madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<TTBucket*>(memory);
}

} // namespace

void FreeBuckets::operator()(TTBucket* buckets) const {
    std::free(buckets);
}

bool resize_table(TranspositionTable& table, int megabytes) {
    const std::uint64_t count =
        static_cast<std::uint64_t>(megabytes) * BYTES_PER_MB / sizeof(TTBucket);
    // The new memory is had before the old is given back, so that a failure keeps the table.
    TTBucket* buckets = allocate_buckets(count * sizeof(TTBucket));
    if (buckets == nullptr)
        return false;
    table.buckets.reset(buckets);
    table.bucket_count = count;
    clear_table(table);
    return true;
}

void clear_table(TranspositionTable& table) {
    if (table.bucket_count != 0)
        std::memset(static_cast<void*>(table.buckets.get()), 0, table_bytes(table));
    table.age = 0;
}

std::uint64_t table_bytes(const TranspositionTable& table) {
    return table.bucket_count * sizeof(TTBucket);
}

void age_table(TranspositionTable& table) {
    ++table.age;
}

int score_to_table(int score, int height) {
    if (score > MATE_BOUND)
        return score + height;
    if (score < -MATE_BOUND)
        return score - height;
    return score;
}

int score_from_table(int score, int height) {
    if (score > MATE_BOUND)
        return score - height;
    if (score < -MATE_BOUND)
        return score + height;
    return score;
}

TTProbe probe_table(const TranspositionTable& table, Key key, int height) {
    TTProbe probe{};
    if (table.bucket_count == 0)
        return probe;
    const std::uint32_t check = check_of(key);
    for (const TTEntry& e : bucket_of(table, key).entries) {
        if (e.check != check || e.bound == BOUND_NONE)
            continue;
        probe.found = true;
        probe.score = score_from_table(e.score, height);
        probe.depth = e.depth;
        probe.bound = static_cast<Bound>(e.bound);
        probe.move.from = e.from;
        probe.move.to = e.to;
        probe.move.promotion = e.promotion;
        return probe;
    }
    return probe;
}

void store_table(TranspositionTable& table, Key key, int height, int score, int depth, Bound bound,
                 const Move& move) {
    if (table.bucket_count == 0)
        return;
    const std::uint32_t check = check_of(key);
    TTBucket& bucket = bucket_of(table, key);
    // The entry of the same position, else the one whose depth, less its age, is the least.
    TTEntry* target = &bucket.entries[0];
    int worst = 1 << 30;
    for (TTEntry& e : bucket.entries) {
        if (e.check == check || e.bound == BOUND_NONE) {
            target = &e;
            break;
        }
        const int age = static_cast<std::uint8_t>(table.age - e.age);
        const int worth = e.depth - AGE_WEIGHT * age;
        if (worth < worst) {
            worst = worth;
            target = &e;
        }
    }
    // A much shallower bound does not push out what this search found deeper for the position.
    if (target->check == check && target->age == table.age && bound != BOUND_EXACT &&
        depth + KEEP_DEEPER_PLIES < target->depth)
        return;
    if (move.from != 0 || target->check != check) {
        target->from = move.from;
        target->to = move.to;
        target->promotion = move.promotion;
    }
    target->check = check;
    target->score = static_cast<std::int16_t>(score_to_table(score, height));
    target->depth = static_cast<std::int8_t>(depth);
    target->age = table.age;
    target->bound = bound;
}

int table_fill_permille(const TranspositionTable& table) {
    if (table.bucket_count < FILL_SAMPLE_BUCKETS)
        return 0;
    int used = 0;
    for (int i = 0; i < FILL_SAMPLE_BUCKETS; ++i)
        for (const TTEntry& e : table.buckets[i].entries)
            used += e.bound != BOUND_NONE && e.age == table.age ? 1 : 0;
    return used;
}

} // namespace tarvik
