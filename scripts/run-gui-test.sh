#!/usr/bin/env bash
# Runs a window test on a virtual X server of its own: a fixed 1280 x 1024
# screen at 96 dots per inch, whatever display the machine has. The server
# number search starts at a random point so that parallel runs of other
# checkouts rarely meet.
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY
exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" "$@"
