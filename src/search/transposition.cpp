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

// An entry's fields, as one thread read them.
struct EntryFields {
    std::uint32_t check; // 0 with BOUND_NONE for an empty entry
    int score, depth;
    std::uint8_t from, to, promotion, age, bound;
};

EntryFields read_entry(const TTEntry& e) {
    const std::uint32_t lock = e.lock.load(std::memory_order_relaxed);
    const std::uint32_t data = e.data.load(std::memory_order_relaxed);
    const std::uint32_t extra = e.extra.load(std::memory_order_relaxed);
    EntryFields f;
    f.check = lock ^ data ^ extra;
    f.score = static_cast<std::int16_t>(data & 0xFFFF);
    f.from = static_cast<std::uint8_t>(data >> 16);
    f.to = static_cast<std::uint8_t>(data >> 24);
    f.promotion = static_cast<std::uint8_t>(extra);
    f.depth = static_cast<std::int8_t>(extra >> 8);
    f.age = static_cast<std::uint8_t>(extra >> 16);
    f.bound = static_cast<std::uint8_t>(extra >> 24);
    return f;
}

void write_entry(TTEntry& e, const EntryFields& f) {
    const std::uint32_t data = static_cast<std::uint16_t>(f.score) |
                               static_cast<std::uint32_t>(f.from) << 16 |
                               static_cast<std::uint32_t>(f.to) << 24;
    const std::uint32_t extra =
        f.promotion | static_cast<std::uint32_t>(static_cast<std::uint8_t>(f.depth)) << 8 |
        static_cast<std::uint32_t>(f.age) << 16 | static_cast<std::uint32_t>(f.bound) << 24;
    e.lock.store(f.check ^ data ^ extra, std::memory_order_relaxed);
    e.data.store(data, std::memory_order_relaxed);
    e.extra.store(extra, std::memory_order_relaxed);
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
        const EntryFields f = read_entry(e);
        if (f.check != check || f.bound == BOUND_NONE)
            continue;
        probe.found = true;
        probe.score = score_from_table(f.score, height);
        probe.depth = f.depth;
        probe.bound = static_cast<Bound>(f.bound);
        probe.move.from = f.from;
        probe.move.to = f.to;
        probe.move.promotion = f.promotion;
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
    EntryFields old{}; // the first entry read always sets it
    int worst = 1 << 30;
    for (TTEntry& e : bucket.entries) {
        const EntryFields f = read_entry(e);
        if (f.check == check || f.bound == BOUND_NONE) {
            target = &e;
            old = f;
            break;
        }
        const int age = static_cast<std::uint8_t>(table.age - f.age);
        const int worth = f.depth - AGE_WEIGHT * age;
        if (worth < worst) {
            worst = worth;
            target = &e;
            old = f;
        }
    }
    // A much shallower bound does not push out what this search found deeper for the position.
    if (old.check == check && old.age == table.age && bound != BOUND_EXACT &&
        depth + KEEP_DEEPER_PLIES < old.depth)
        return;
    EntryFields f = old;
    if (move.from != 0 || old.check != check) {
        f.from = move.from;
        f.to = move.to;
        f.promotion = move.promotion;
    }
    f.check = check;
    f.score = score_to_table(score, height);
    f.depth = depth;
    f.age = table.age;
    f.bound = bound;
    write_entry(*target, f);
}

int table_fill_permille(const TranspositionTable& table) {
    if (table.bucket_count < FILL_SAMPLE_BUCKETS)
        return 0;
    int used = 0;
    for (int i = 0; i < FILL_SAMPLE_BUCKETS; ++i)
        for (const TTEntry& e : table.buckets[i].entries) {
            const EntryFields f = read_entry(e);
            used += f.bound != BOUND_NONE && f.age == table.age ? 1 : 0;
        }
    return used;
}

} // namespace tarvik
