#!/usr/bin/env bash
# Installs a build into a scratch prefix with "cmake --install --prefix" and into a staging
# folder with DESTDIR: both give the same four files and nothing else, and nothing lands in the
# configured prefix. The installed engine, started in an empty folder, finds its own book, also
# after its tree has been moved, and TARVIK_DATA_DIR overrides where it looks.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
source_dir="$1"
build="$2"
work="$3"
source "$source_dir/tests/book_reply.sh"

fail() {
    echo "install_test: $*" >&2
    exit 1
}

files=(games/tarvik share/games/tarvik/tarvik.opn share/games/plugins/xboard/tarvik.eng
    share/man/man6/tarvik.6)
expected="$(printf '%s\n' "${files[@]}" | sort)"
configured="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
[ -n "$configured" ] || fail "no CMAKE_INSTALL_PREFIX in $build/CMakeCache.txt"

# Every file under ROOT is WANT (paths relative to ROOT), and cmake's install manifest lists the
# expected four under PREFIX (DESTDIR does not appear in it).
check_tree() {
    local how="$1" root="$2" want="$3" prefix="$4" listed
    listed="$(cd "$root" && find . -not -type d | sed 's|^\./||' | sort)"
    [ "$listed" = "$want" ] || fail "$how installed:"$'\n'"$listed"
    listed="$(sed "s|^$prefix/||" "$build/install_manifest.txt" | sort)"
    [ "$listed" = "$expected" ] || fail "$how: the manifest lists:"$'\n'"$listed"
}

rm -rf "$work"
mkdir -p "$work"
touch "$work/before"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree --prefix "$prefix" "$expected" "$prefix"
DESTDIR="$work/stage" cmake --install "$build" >/dev/null
check_tree DESTDIR "$work/stage" "$(sed "s|^|${configured#/}/|" <<<"$expected")" "$configured"
for file in "${files[@]}"; do
    [ ! "$configured/$file" -nt "$work/before" ] || fail "written into the configured prefix: $file"
done

engine="$prefix/games/tarvik"
[ -x "$engine" ] || fail "the installed engine is not executable"
cmp -s "$prefix/share/games/tarvik/tarvik.opn" "$source_dir/data/tarvik.opn" ||
    fail "the installed book differs from data/"
plugin="$prefix/share/games/plugins/xboard/tarvik.eng"
cmp -s "$plugin" "$source_dir/data/tarvik.eng" || fail "the installed plugin file differs from data/"
[ "$(sed -n 2p "$plugin")" = tarvik ] || fail "plugin file: the command is not tarvik"
[ "$(sed -n 3p "$plugin")" = chess ] || fail "plugin file: the variant is not chess"

# The engine plays Black after "new"; its answer to 1. e2e4 continues one of the book's lines.
reply="$(book_reply "$engine")" || fail "the installed engine did not answer"
grep -q "^e2e4$reply" "$source_dir/data/tarvik.opn" ||
    fail "the reply $reply to e2e4 is not a book move"

# Moved elsewhere, the tree still finds its own book, here one of a single line, and not the one
# of the configured prefix; TARVIK_DATA_DIR names another folder instead, and empty none.
mv "$prefix" "$work/moved"
echo e2e4h7h5 >"$work/moved/share/games/tarvik/tarvik.opn"
mkdir "$work/override"
echo e2e4b7b5 >"$work/override/tarvik.opn"
while IFS='|' read -r setting want; do
    got="$(book_reply "$work/moved/games/tarvik" ${setting:+"$setting"})" ||
        fail "${setting:-TARVIK_DATA_DIR unset}: no answer"
    [ "$got" = "$want" ] || fail "${setting:-TARVIK_DATA_DIR unset}: answered $got, not $want"
done <<EOT
|h7h5
TARVIK_DATA_DIR=$work/override|b7b5
TARVIK_DATA_DIR=|no-book
EOT
echo "install_test: four files under the prefix, book found in place ($reply), moved and overridden"
