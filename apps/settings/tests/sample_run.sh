#!/usr/bin/env bash
# Runs the settings program twice on a copy of the sample and checks what it
# changed, what it kept and what it logged.
set -euo pipefail
program=$1 sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QEL_PLATFORM_ROOT="$work/root"
cp "$sample" "$work/settings.xml"

"$program" "$work/settings.xml" > "$work/out1"
"$program" "$work/settings.xml" "$work/copy.xml" > "$work/out2"

grep -q 'Runs="1"' "$work/settings.xml"
grep -q 'Size="5"' "$work/settings.xml"
grep -q 'DialogPositionDLOG="120,80"' "$work/settings.xml"   # untouched values stay
grep -q 'Runs="2"' "$work/copy.xml"
grep -q 'Size="7"' "$work/copy.xml"
grep -q "^Settings written to $work/copy.xml\$" "$work/out2"

log=$(sed -n 's/^Log written to //p' "$work/out1")
[ -f "$log" ]
[ "$(grep -c '^\* Name: qelSettings$' "$log")" = 2 ]          # a header at every start
grep -q 'INFO \[File: qelSettings.cpp Line: [0-9]*\]	"Settings.Statistics Runs = 2"' "$log"

# A file that cannot be read fails and is left alone.
printf 'not xml' > "$work/bad.xml"
if "$program" "$work/bad.xml" 2>/dev/null; then exit 1; fi
[ "$(cat "$work/bad.xml")" = "not xml" ]
echo ok
