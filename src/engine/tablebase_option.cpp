// The Syzygy options as the protocols set them; the tables themselves are search/tablebase's.
#include "engine/tablebase_option.h"

#include <cstring>

#include "search/tablebase.h"

namespace tarvik {

namespace {

TableRules rules;
char load_problem[TABLE_PROBLEM_SIZE];

} // namespace

bool set_syzygy_path(const char* path, const char*& problem) {
    // Some GUIs send an empty string as "<empty>".
    const bool empty = std::strcmp(path, "<empty>") == 0;
    const bool loaded = load_tablebases(empty ? "" : path, load_problem);
    problem = load_problem;
    return loaded;
}

bool set_syzygy_probe_depth(long plies) {
    if (plies < 1 || plies > MAX_TABLE_PROBE_DEPTH)
        return false;
    rules.probe_depth = static_cast<int>(plies);
    return true;
}

void set_syzygy_fifty_move_rule(bool on) {
    rules.fifty_move_rule = on;
}

TableRules syzygy_rules() {
    return rules;
}

} // namespace tarvik
