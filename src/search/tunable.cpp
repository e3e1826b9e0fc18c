// The list of a tuning build's tunables, filled while the program starts.
#include "search/tunable.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace tarvik {

namespace {

constexpr int MAX_TUNABLES = 64;

struct TunableList {
    Tunable entries[MAX_TUNABLES];
    int count = 0;
};

// Built on first use: the lists of several files fill it while the program starts.
TunableList& the_list() {
    static TunableList list;
    return list;
}

} // namespace

const Tunable* tunables(int& count) {
    count = the_list().count;
    return the_list().entries;
}

bool set_tunable(const char* name, long value) {
    int count = 0;
    const Tunable* list = tunables(count);
    for (int i = 0; i < count; ++i)
        if (strcasecmp(list[i].name, name) == 0) {
            if (value < list[i].low || value > list[i].high)
                return false;
            *list[i].value = static_cast<int>(value);
            return true;
        }
    return false;
}

#ifdef TARVIK_SEARCH_TUNING
// A tunable past the list's end would go missing from the options unseen: the tuning build
// stops at its start instead.
bool list_tunable(const char* name, int* value, int low, int high) {
    TunableList& list = the_list();
    if (list.count == MAX_TUNABLES) {
        std::fprintf(stderr, "tarvik: more than %d tunables, %s among them\n", MAX_TUNABLES, name);
        std::abort();
    }
    list.entries[list.count++] = {name, value, *value, low, high};
    return true;
}
#endif

} // namespace tarvik
