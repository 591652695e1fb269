#!/usr/bin/env bash
# Runs a window test on a virtual X server of its own: a fixed 1280 x 1024
# screen at 96 dots per inch, whatever display the machine has. The server
# number search starts at a random point so that parallel runs of other
# checkouts rarely meet.
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The toolkit's libraries keep caches for the life of the process.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" "$@"
