// The modern search on several threads (Lazy SMP): every thread searches its own copy of the
// root with its own SearchThread, and they share the transposition table, so that each finds
// what the others already searched. The caller's thread is the main one: it alone reads the
// input and the clock, reports, and decides when the search ends; its move is the one played.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

#include "search/modern_search.h"

namespace tarvik {

constexpr int MAX_SEARCH_THREADS = 256;

struct SearchPool;

// A helper thread: the pool it serves and its SearchThread there.
struct Helper {
    pthread_t id;
    SearchPool* pool;
    int index;                 // its SearchThread in pool->threads
    std::uint64_t last_search; // the search it last ran, by search_number
};

struct SearchPool {
    // threads[0] searches on the caller's thread; threads[i] on helpers[i - 1]. Each is
    // allocated once, when the count is set, and kept from search to search.
    std::vector<std::unique_ptr<SearchThread>> threads;
    std::vector<Helper> helpers; // room made before they start: each holds its entry's address
    SearchShared shared;
    std::vector<SearchResult> results; // each helper's last result, by thread; under `mutex`
    // The search the helpers are to run; written under `mutex` while they wait.
    Position root;
    SearchLimits helper_limits;
    // The root moves the tables keep, searched in place of the limits' (main thread only).
    RootTableMoves table_moves;
    TranspositionTable* table = nullptr;
    std::uint64_t search_number = 0; // counts the searches started; a helper waits for the next
    int helpers_searching = 0;
    bool quitting = false;
    std::mutex mutex;
    std::condition_variable wake;     // a helper waits on it for a search or the end
    std::condition_variable finished; // the main thread waits on it for the helpers
    // Joins the helpers: at the end of the program, however it ends, no thread is left running.
    ~SearchPool();
};

// --- Operations ---
// Gives the pool `count` threads (1..MAX_SEARCH_THREADS), every one with empty tables, or as
// many as the memory allows, and returns how many; the helpers start and then sleep until a
// search. Not while a search runs.
int set_search_threads(SearchPool& pool, int count);
// The pool's thread count, 0 before set_search_threads.
int search_thread_count(const SearchPool& pool);
// Empties every thread's tables of moves: a new game.
void clear_search_pool(SearchPool& pool);
// Searches `root` on every thread of the pool, with `table` shared, for a new search generation
// of the table. The main thread keeps `limits` and `hooks`; the helpers search without either
// until it ends, or until one of them finishes the deepest iteration `limits` asks for. The
// result is that of the deepest iteration any thread finished (the main thread's on a tie), with
// the nodes of all. A root within the loaded tables is searched only among the moves that keep
// the tables' result (of those the limits allow).
SearchResult search_with_pool(SearchPool& pool, const Position& root, TranspositionTable& table,
                              const SearchLimits& limits, const SearchHooks& hooks);

} // namespace tarvik
