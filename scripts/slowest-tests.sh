#!/usr/bin/env bash
# Prints the slowest tests of a ctest run from its output:
#   scripts/slowest-tests.sh <ctest-output> [count]     (default 20)
set -euo pipefail
# ctest writes its times with a decimal point whatever the locale; read in
# the release suite's (a decimal comma) they were cut to whole seconds.
export LC_ALL=C
log=$1
count=${2:-20}
echo
echo "Slowest $count tests:"
# ctest's result lines: "  1/99 Test  #7: name ......   Passed    1.23 sec".
# awk reads them all: a reader that stopped early would end the pipe with
# SIGPIPE, which pipefail makes the run's failure.
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$log" |
    sort -rn | awk -v n="$count" 'NR <= n { printf "  %8.2f s  %s\n", $1, $2 }'
