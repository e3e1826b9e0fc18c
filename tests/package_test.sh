#!/usr/bin/env bash
# Checks the Debian package without installing it: its name and control fields, lintian with no
# error, its files, and the unpacked engine, started in an empty folder, answering 1. e2e4 from
# the book unpacked beside it.
# Usage: package_test.sh PACKAGE.deb
set -euo pipefail
package="$(realpath "$1")"
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/tests/book_reply.sh"
"$here/tools/require_packages" lintian

fail() {
    echo "package_test: $*" >&2
    exit 1
}

version="$(sed -n 's/^project(tarvik VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")"
[ "$(basename "$package")" = "tarvik_${version}_amd64.deb" ] ||
    fail "the package is $(basename "$package"), not tarvik_${version}_amd64.deb"
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = tarvik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
grep -q 'libc6 (>= ' <<<"$(field Depends)" || fail "Depends, from the binary: $(field Depends)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description: $(field Description)"

# Lintian's exit status is 2 on an error; warnings and notes are shown.
lintian --fail-on error "$package" || fail "lintian found errors"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$package" "$work/root"
listed="$(cd "$work/root" && find . -not -type d | sed 's|^\./||' | sort)"
want="usr/games/tarvik
usr/share/doc/tarvik/changelog.gz
usr/share/doc/tarvik/copyright
usr/share/games/plugins/xboard/tarvik.eng
usr/share/games/tarvik/tarvik.opn
usr/share/man/man6/tarvik.6.gz"
[ "$listed" = "$want" ] || fail "the package holds:"$'\n'"$listed"
cmp -s "$work/root/usr/share/games/tarvik/tarvik.opn" "$here/data/tarvik.opn" ||
    fail "the packaged book differs from data/"
[ "$(zcat "$work/root/usr/share/man/man6/tarvik.6.gz")" = "$(cat "$here/docs/tarvik.6")" ] ||
    fail "the packaged manual page differs from docs/tarvik.6"

engine="$work/root/usr/games/tarvik"
reply="$(book_reply "$engine")" || fail "the unpacked engine did not answer"
grep -q "^e2e4$reply" "$here/data/tarvik.opn" || fail "the reply $reply to e2e4 is not a book move"
# A book of one line beside it shows that it reads its own book, not one installed in /usr.
echo e2e4h7h5 >"$work/root/usr/share/games/tarvik/tarvik.opn"
[ "$(book_reply "$engine")" = h7h5 ] || fail "the unpacked engine reads another book than its own"
echo "package_test: $(basename "$package") passes lintian; unpacked, it answered e2e4 with $reply"
