#!/usr/bin/env bash
# Installs the engine into a scratch prefix and runs the installed program from an empty working
# directory: it must find its book in the installed data directory and answer from it.
# Usage: install_test.sh SOURCE_DIR WORK_DIR [BUILD_TYPE]
set -euo pipefail
source_dir="$1"
work="$2"
build_type="${3:-Release}"
prefix="$work/prefix"

fail() {
    echo "install_test: $*" >&2
    exit 1
}

# The data directory is compiled into the program, so the build must know the prefix: a build of
# its own, kept between runs so that a rerun only recompiles what changed.
rm -rf "$prefix"
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$work/build" -j 4 >/dev/null
cmake --install "$work/build" >/dev/null

engine="$prefix/games/tarvik"
book="$prefix/share/games/tarvik/tarvik.opn"
plugin="$prefix/share/games/plugins/xboard/tarvik.eng"
for file in "$engine" "$book" "$plugin" "$prefix/share/man/man6/tarvik.6"; do
    [ -e "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$engine" ] || fail "the installed engine is not executable"
cmp -s "$book" "$source_dir/data/tarvik.opn" || fail "the installed book differs from data/"
cmp -s "$plugin" "$source_dir/data/tarvik.eng" || fail "the installed plugin file differs from data/"
[ "$(sed -n 2p "$plugin")" = tarvik ] || fail "plugin file: the command is not tarvik"
[ "$(sed -n 3p "$plugin")" = chess ] || fail "plugin file: the variant is not chess"

# From an empty directory the book can only come from the data directory. The engine plays
# Black after "new"; its answer to 1. e2e4 must continue one of the book's e2e4 lines.
empty="$(mktemp -d)"
trap 'rm -rf "$empty"' EXIT
output="$(cd "$empty" && printf 'new\ne2e4\nquit\n' | timeout 60 "$engine")" ||
    fail "the installed engine failed (exit status $?)"
if grep -q '^Error opening book file' <<<"$output"; then
    fail "the installed engine found no book: $output"
fi
reply="$(sed -n 's/^move \(....\)$/\1/p' <<<"$output")"
[ -n "$reply" ] || fail "no move in reply to e2e4: $output"
grep -q "^e2e4$reply" "$book" || fail "the reply $reply to e2e4 is not a book move"
[ -z "$(ls -A "$empty")" ] || fail "the engine wrote into its working directory"
echo "install_test: installed engine found its book and answered e2e4 with $reply"
