#!/usr/bin/env bash
# Runs a race planted on purpose in our code (PlantedSignalRace.cpp,
# PlantedGenerateRace.cpp, PlantedGLibThreadRace.cpp) and passes only when
# ThreadSanitizer reports it in the planted function: a run that ends
# without the report means the suppressions (scripts/tsan.supp, named by
# TSAN_OPTIONS) hide races in the project's own code on such a thread.
#   planted-race.sh <function> <program>
set -uo pipefail
function=${1:?usage: planted-race.sh <function> <program>}
program=${2:?usage: planted-race.sh <function> <program>}
said=$("$program" 2>&1)
status=$?
if [ "$status" -ne 0 ] && grep -q "WARNING: ThreadSanitizer: data race" <<<"$said" &&
    grep -q "$function" <<<"$said"; then
    echo "the race planted in $function was reported (exit status $status)"
    exit 0
fi
echo "error: the race planted in $function was not reported (exit status $status):" \
    "a suppression hides the project's own code there" >&2
printf '%s\n' "$said" >&2
exit 1
