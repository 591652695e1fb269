#!/usr/bin/env bash
# What qelMakeSampleImages says when it cannot write: messages.sh <qelMakeSampleImages>.
# Each case exits 1, prints nothing on standard output and names the folder.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/a-file"
failed=0
check() { # folder, the exact standard error
    local status=0
    "$program" "$1" > "$work/out" 2> "$work/err" || status=$?
    if [ "$status" != 1 ] || [ -s "$work/out" ] || [ "$(cat "$work/err")" != "$2" ]; then
        echo "qelMakeSampleImages $1: status $status, said:" >&2
        cat "$work/out" "$work/err" >&2
        echo "expected status 1 and: $2" >&2
        failed=1
    fi
}
check "$work/missing" "qelMakeSampleImages: the folder $work/missing does not exist"
check "$work/a-file" "qelMakeSampleImages: $work/a-file is not a folder"
[ -z "$(ls "$work" | grep -v '^a-file$\|^out$\|^err$')" ] || { echo "files were left in $work" >&2; failed=1; }
exit $failed
