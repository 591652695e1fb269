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
manager=
cleanup() {
    for pid in $manager $server; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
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

# A window manager gives the dialogs keyboard focus, so keys typed through
# the toolkit's input simulator reach the active window as they do for a
# user. The test starts once the manager has taken the screen. The manager
# splits its start-up command at blanks as a shell would: it runs in the
# work folder and names the file relative to it, whatever blank or accent
# the temporary folder's path holds.
if command -v openbox >/dev/null 2>&1; then
    (cd "$work" && HOME="$work" exec openbox --sm-disable --startup "touch wm-ready") >"$work/wm.log" 2>&1 &
    manager=$!
    for _ in $(seq 600); do
        [ -e "$work/wm-ready" ] && break
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -e "$work/wm-ready" ]; then
        echo "error: the window manager did not start" >&2
        cat "$work/wm.log" >&2 || true
        exit 1
    fi
    export QEL_GUI_WINDOW_MANAGER=openbox
elif [ "${CI:-}" = "true" ]; then
    echo "error: openbox (packages.txt) is missing; the keyboard tests need a window manager" >&2
    exit 1
fi

"$@"
