# Shared by the install and package tests (sourced): how an engine answers 1. e2e4.
#
# book_reply ENGINE [VAR=VALUE...] prints the engine's reply to 1. e2e4, or "no-book" when it
# found no book, from a fresh empty working directory, with TARVIK_DATA_DIR unset unless given.
# It fails when the engine fails, gives no book move, or writes into its working directory.
book_reply() {
    local engine="$1"
    shift
    local empty output reply
    empty="$(mktemp -d)"
    output="$(cd "$empty" && printf 'new\ne2e4\nquit\n' |
        env -u TARVIK_DATA_DIR "$@" timeout 60 "$engine")" || {
        echo "book_reply: $engine failed (exit status $?): $output" >&2
        rm -rf "$empty"
        return 1
    }
    if [ -n "$(ls -A "$empty")" ]; then
        echo "book_reply: $engine wrote into its working directory" >&2
        rm -rf "$empty"
        return 1
    fi
    rm -rf "$empty"
    # Without a book the engine searches, and "quit" ends the search before it moves.
    if grep -q '^Error opening book file' <<<"$output"; then
        echo no-book
        return 0
    fi
    reply="$(sed -n 's/^move \(....\)$/\1/p' <<<"$output")"
    if [ -z "$reply" ]; then
        echo "book_reply: no move in reply to e2e4: $output" >&2
        return 1
    fi
    echo "$reply"
}
