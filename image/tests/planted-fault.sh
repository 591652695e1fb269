#!/usr/bin/env bash
# Runs a fault planted on purpose in our code (image/tests/tsan: races in a
# signal handler, a generate function on a libvips worker and a GLib
# thread; ripmonitor/tests/tsan: a race in a slot Qt's event loop runs;
# image/tests/lsan: a leaked g_strdup) and passes only when the
# sanitizer's report says so: a run that ends without the report means the
# suppressions (scripts/tsan.supp, scripts/lsan.supp) hide the project's
# own code there.
#   planted-fault.sh <fault> <report heading> <report detail> <program>
set -uo pipefail
usage="usage: planted-fault.sh <fault> <report heading> <report detail> <program>"
fault=${1:?$usage}
heading=${2:?$usage}
detail=${3:?$usage}
program=${4:?$usage}
said=$("$program" 2>&1)
status=$?
if [ "$status" -ne 0 ] && grep -qF "$heading" <<<"$said" && grep -qF "$detail" <<<"$said"; then
    echo "$fault was reported (exit status $status)"
    exit 0
fi
echo "error: $fault was not reported (exit status $status): a suppression hides the project's own code there" >&2
printf '%s\n' "$said" >&2
exit 1
