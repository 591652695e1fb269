#!/usr/bin/env bash
# Runs a fuzz target's replay with a temporary folder of its own (TMPDIR)
# and fails when the run fails or leaves anything in that folder: every
# folder and file a target makes for its inputs goes when it ends. The
# user's own folder there ("qel-<uid>", platform/folders/QelUserTemp.h),
# which outlives the programs by design, may stay only empty.
#   replay-leaves-nothing.sh <replay program> <corpus>...
set -uo pipefail
program=${1:?usage: replay-leaves-nothing.sh <replay program> <corpus>...}
shift
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
TMPDIR=$temp "$program" "$@"
status=$?
own=qel-$(id -u)
left=$(find "$temp" -mindepth 1 -maxdepth 1 ! \( -type d \( -name "$own" -o -name "$own.*" \) -empty \) \
    -printf '%f\n' | sort)
if [ -n "$left" ]; then
    echo "error: $(basename "$program") left in its temporary folder:" >&2
    printf '  %s\n' $left >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
