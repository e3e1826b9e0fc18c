#!/usr/bin/env bash
# The tests name no data directory, so an installed book or tarvik.ini cannot change a result.
# A copy of the engine is set up as an installed one, with a book and a start-up file where its
# data directory would be: unshielded it reads them (every transcript that expects no book then
# fails), shielded by an empty TARVIK_DATA_DIR every transcript passes.
# Usage: shielded_test.sh ENGINE PROTOCOL_DIR WORK_DIR
set -euo pipefail
engine="$1"
protocol="$2"
work="$3"

fail() {
    echo "shielded_test: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/games" "$work/share/games/tarvik"
cp "$engine" "$work/games/tarvik"
echo e2e4e7e5 >"$work/share/games/tarvik/tarvik.opn"
echo "ping 7" >"$work/share/games/tarvik/tarvik.ini"

for transcript in "$protocol"/*.in; do
    name="$(basename "$transcript" .in)"
    if grep -q '^Error opening book file' "${transcript%.in}.out" &&
        env -u TARVIK_DATA_DIR "$protocol/run_transcript" "$work/games/tarvik" "$transcript" \
            >/dev/null; then
        fail "$name passes with the planted book read: the planting shows nothing"
    fi
    TARVIK_DATA_DIR= "$protocol/run_transcript" "$work/games/tarvik" "$transcript" ||
        fail "$name fails with TARVIK_DATA_DIR empty"
done
echo "shielded_test: every transcript passes beside a planted book and start-up file"
