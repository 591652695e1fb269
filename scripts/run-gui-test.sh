#!/usr/bin/env bash
# Runs a window test on a virtual X server of its own: a fixed 1280 x 1024
# screen at 96 dots per inch, whatever display the machine has. The server
# picks a free display number itself and tells it through -displayfd, so any
# number of window tests run side by side without a lock or a race for the
# number.
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The toolkit's libraries keep caches for the life of the process.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-xvfb.XXXXXX")
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
# The server's own sanitizer-free process; its log goes beside the test's
# output only when it fails to start.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!

number=
if ! read -r -t 60 number <"$work/display" || [ -z "$number" ]; then
    echo "error: the virtual X server did not start" >&2
    cat "$work/xvfb.log" >&2 || true
    exit 1
fi
export DISPLAY=":$number"

"$@"
