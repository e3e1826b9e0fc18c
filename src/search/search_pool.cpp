// The helper threads: started when the thread count is set, asleep between searches, joined when
// the count changes and at the end of the program.
#include "search/search_pool.h"

#include <new>

#include "search/time_manager.h"

namespace tarvik {

namespace {

// Room for the search's recursion, as the main thread has.
constexpr std::size_t HELPER_STACK_BYTES = std::size_t{8} << 20;

// A helper sleeps until a search starts or the pool ends; it searches each search's root with no
// clock and no depth beyond the main thread's, until the search ends (its own last iteration
// may end it).
void* run_helper(void* argument) {
    Helper& helper = *static_cast<Helper*>(argument);
    SearchPool& pool = *helper.pool;
    std::unique_lock lock(pool.mutex);
    for (;;) {
        pool.wake.wait(lock,
                       [&] { return pool.quitting || pool.search_number != helper.last_search; });
        if (pool.quitting)
            return nullptr;
        helper.last_search = pool.search_number;
        SearchThread& t = *pool.threads[static_cast<std::size_t>(helper.index)];
        t.pos = pool.root;
        TranspositionTable& table = *pool.table;
        const SearchLimits limits = pool.helper_limits;
        lock.unlock();
        const SearchResult result = search_position(t, table, limits, SearchHooks{});
        lock.lock();
        pool.results[static_cast<std::size_t>(helper.index)] = result;
        if (--pool.helpers_searching == 0)
            pool.finished.notify_one();
    }
}

void join_helpers(SearchPool& pool) {
    {
        std::lock_guard lock(pool.mutex);
        pool.quitting = true;
    }
    pool.shared.stop.store(true, std::memory_order_relaxed);
    pool.wake.notify_all();
    for (Helper& helper : pool.helpers)
        pthread_join(helper.id, nullptr);
    pool.helpers.clear();
    pool.quitting = false;
}

// Starts a helper for each thread but the first, as many as the system allows; the threads left
// without one are given back.
void start_helpers(SearchPool& pool) {
    pool.helpers.reserve(pool.threads.size() - 1);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, HELPER_STACK_BYTES);
    for (std::size_t i = 1; i < pool.threads.size(); ++i) {
        pool.helpers.push_back(Helper{{}, &pool, static_cast<int>(i), pool.search_number});
        Helper& helper = pool.helpers.back();
        if (pthread_create(&helper.id, &attributes, run_helper, &helper) != 0) {
            pool.helpers.pop_back();
            break;
        }
    }
    pthread_attr_destroy(&attributes);
    pool.threads.resize(pool.helpers.size() + 1);
}

} // namespace

SearchPool::~SearchPool() {
    join_helpers(*this);
}

int set_search_threads(SearchPool& pool, int count) {
    join_helpers(pool);
    pool.threads.clear();
    pool.threads.push_back(std::make_unique<SearchThread>());
    // Helpers as many as the memory allows.
    while (search_thread_count(pool) < count) {
        std::unique_ptr<SearchThread> thread(new (std::nothrow) SearchThread);
        if (thread == nullptr)
            break;
        pool.threads.push_back(std::move(thread));
    }
    start_helpers(pool);
    count = search_thread_count(pool);
    pool.results.assign(static_cast<std::size_t>(count), SearchResult{});
    // The helpers touch their threads only once a search starts, under the mutex.
    for (int i = 0; i < count; ++i) {
        SearchThread& thread = *pool.threads[static_cast<std::size_t>(i)];
        clear_search_thread(thread);
        thread.helper = i;
        thread.shared = count > 1 ? &pool.shared : nullptr;
    }
    return count;
}

int search_thread_count(const SearchPool& pool) {
    return static_cast<int>(pool.threads.size());
}

void clear_search_pool(SearchPool& pool) {
    for (auto& thread : pool.threads)
        clear_search_thread(*thread);
}

SearchResult search_with_pool(SearchPool& pool, const Position& root, TranspositionTable& table,
                              const SearchLimits& given_limits, const SearchHooks& hooks) {
    age_table(table);
    SearchThread& main = *pool.threads[0];
    main.pos = root;
    // The tables' root probe is not thread safe: it comes before the helpers start.
    SearchLimits limits = given_limits;
    main.root_outcome = TableOutcome::UNKNOWN;
    if (tablebase_pieces() > 0 &&
        probe_root_tables(main.pos, repeated_since_zeroing(root), limits.tables, limits.root_moves,
                          limits.root_move_count, pool.table_moves)) {
        limits.root_moves = pool.table_moves.moves;
        limits.root_move_count = pool.table_moves.count;
        main.root_outcome = pool.table_moves.outcome;
    }
    // Ranking root moves is the main thread's alone.
    const int helper_count = limits.lines > 1 ? 0 : static_cast<int>(pool.helpers.size());
    if (helper_count > 0) {
        std::lock_guard lock(pool.mutex);
        pool.shared.stop.store(false, std::memory_order_relaxed);
        pool.shared.helper_nodes.store(0, std::memory_order_relaxed);
        pool.shared.helper_table_hits.store(0, std::memory_order_relaxed);
        pool.root = root;
        pool.table = &table;
        pool.shared.goal_depth = limits.max_depth;
        pool.helper_limits = {NO_TIME_LIMIT_SECONDS, NO_TIME_LIMIT_SECONDS, 0};
        pool.helper_limits.root_moves = limits.root_moves;
        pool.helper_limits.root_move_count = limits.root_move_count;
        pool.helper_limits.tables = limits.tables;
        // The helpers wait on the mutex: their threads are the pool's to write.
        for (int i = 1; i <= helper_count; ++i)
            pool.threads[static_cast<std::size_t>(i)]->root_outcome = main.root_outcome;
        pool.helpers_searching = helper_count;
        ++pool.search_number;
    }
    pool.wake.notify_all();
    SearchResult result = search_position(main, table, limits, hooks);
    if (helper_count == 0)
        return result;
    pool.shared.stop.store(true, std::memory_order_relaxed);
    std::unique_lock lock(pool.mutex);
    pool.finished.wait(lock, [&] { return pool.helpers_searching == 0; });
    const long nodes =
        result.nodes + static_cast<long>(pool.shared.helper_nodes.load(std::memory_order_relaxed));
    // The move of the deepest finished iteration is played, the main thread's on a tie; a root
    // without moves and an abandoned search are the main thread's to tell.
    if (!result.abandoned && result.move.from != 0)
        for (int i = 1; i <= helper_count; ++i) {
            const SearchResult& helper = pool.results[static_cast<std::size_t>(i)];
            if (helper.move.from != 0 && helper.depth > result.depth) {
                const SearchResult main_result = result;
                result = helper;
                result.seconds = main_result.seconds;
                result.seconds_left = main_result.seconds_left;
            }
        }
    result.nodes = nodes;
    result.table_hits =
        main.table_hits + pool.shared.helper_table_hits.load(std::memory_order_relaxed);
    return result;
}

} // namespace tarvik
