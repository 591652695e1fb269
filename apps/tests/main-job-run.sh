#!/usr/bin/env bash
# run.sh's main job on a build: main-job-run.sh <checkout> <build-dir>
# Runs scripts/main-job.sh as run.sh does and checks every output it names.
set -euo pipefail
root=$1 build=$2
out=$build/main-job
rm -rf "$out"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$root/scripts/main-job.sh" "$build" > "$log" 2>&1 || { cat "$log"; echo "main-job-run: the main job failed" >&2; exit 1; }
fail() { cat "$log"; echo "main-job-run: $*" >&2; exit 1; }
for f in settings.xml page.tif sample-job.tif sample-job_128x128.jpg ink-coverage/coverage.journal \
         ink-coverage/coverage-design.txt; do
    [ -s "$out/$f" ] || fail "no $out/$f"
done
[ -n "$(ls "$out/colorcard")" ] || fail "no colour card"
# Each output's place is printed.
grep -qx "$out/sample-job.tif" "$log" || fail "the ticket's output is not printed"
grep -qx "$out/sample-job_128x128.jpg" "$log" || fail "the ticket's preview is not printed"
grep -q '<Channel name="Scarlet"' "$log" || fail "the coverage report is not printed"
grep -q "outputs in $out/ink-coverage" "$log" || fail "the coverage folder is not printed"
echo "main-job-run: the main job wrote into $out"
