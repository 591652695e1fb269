#!/usr/bin/env bash
# Runs the planted race of PlantedSignalRace.cpp and passes only when
# ThreadSanitizer reports it in our handler: a run that ends without the
# report means the suppressions (scripts/tsan.supp, named by TSAN_OPTIONS)
# hide races in the project's own signal handlers.
#   planted-signal-race.sh <program>
set -uo pipefail
program=${1:?usage: planted-signal-race.sh <program>}
said=$("$program" 2>&1)
status=$?
if [ "$status" -ne 0 ] && grep -q "WARNING: ThreadSanitizer: data race" <<<"$said" &&
    grep -q "PlantedRaceHandler" <<<"$said"; then
    echo "the race planted in our signal handler was reported (exit status $status)"
    exit 0
fi
echo "error: the race planted in our signal handler was not reported (exit status $status):" \
    "a suppression hides the project's own signal handlers" >&2
printf '%s\n' "$said" >&2
exit 1
