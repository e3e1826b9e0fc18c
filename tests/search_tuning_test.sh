#!/usr/bin/env bash
# A tuning build offers the modern search's tunable constants as UCI options and plays as the
# normal build does until one is set; a value outside an option's range, or an unknown name, is
# refused and changes nothing. (The normal build lists none: the uci_game transcript holds its
# options.)
# Usage: search_tuning_test.sh TUNING_ENGINE NORMAL_ENGINE
set -euo pipefail
tuning="$1"
normal="$2"

fail() {
    echo "search_tuning_test: $*" >&2
    exit 1
}

signature() {
    "$1" bench --search modern | sed -n 's/^Nodes searched: //p'
}

# The nodes of a fixed-depth search after the given setoption lines.
nodes_after() {
    { printf 'uci\nsetoption name Search value modern\n%s\nposition startpos\ngo depth 10\n' "$1"
        sleep 2; } | timeout 20 "$tuning" | awk '/^info depth 10 / { n = $0 } /^bestmove/ { print n; exit }' |
        sed 's/.* nodes \([0-9]*\) .*/\1/'
}

options="$(printf 'uci\nquit\n' | "$tuning")"
for line in "option name REVERSE_FUTILITY_MARGIN type spin default 80 min 20 max 200" \
    "option name LMR_BASE type spin default 75 min 0 max 200" \
    "option name HISTORY_BONUS_MAX type spin default 1600 min 200 max 8000"; do
    grep -qxF "$line" <<<"$options" || fail "the tuning build does not list: $line"
done

[ "$(signature "$tuning")" = "$(signature "$normal")" ] ||
    fail "the tuning build's bench signature differs from the normal build's"

default="$(nodes_after "")"
[ -n "$default" ] || fail "no depth-10 search"
changed="$(nodes_after "setoption name LMR_BASE value 120")"
[ "$changed" != "$default" ] || fail "setting LMR_BASE changes nothing"
[ "$(nodes_after "setoption name lmr_base value 120
setoption name LMR_BASE value 75")" = "$default" ] || fail "LMR_BASE set back plays otherwise"

for bad in "LMR_BASE value 201" "LMR_BASE value -1" "NO_SUCH_TUNABLE value 3" "LMR_BASE"; do
    reply="$(printf 'uci\nsetoption name %s\nquit\n' "$bad" | "$tuning")"
    grep -qxF "info string Error (bad arguments): setoption name $bad" <<<"$reply" ||
        fail "not refused: setoption name $bad"
done
[ "$(nodes_after "setoption name LMR_BASE value 201")" = "$default" ] ||
    fail "a refused value changed the search"
echo "search_tuning_test: passed"
