#!/usr/bin/env bash
# Runs every sample script as README.md says, from a scratch folder outside
# the checkout, and checks what each leaves there:
#   run-samples.sh <build-dir> <checkout>/samples
# Then the same with the folders named by options and by the environment,
# from another scratch folder, on a copy of the samples.
set -euo pipefail
build=$(cd "$1" && pwd)
samples=$(cd "$2" && pwd)
host=$build/bin/qelhost
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "run-samples: $*" >&2; exit 1; }
run() { # run <name> [qelhost options...]: the script of that name, its output in <name>.out
    local name=$1; shift
    "$host" "$@" "$samples/$name.qhs" > "$name.out" 2> "$name.err" || { cat "$name.err" >&2; fail "$name.qhs failed"; }
}
# The sample values of a binary PGM, one a line, each once.
pgm_values() { tail -c +$(( $(head -c 64 "$1" | head -n 3 | wc -c) + 1 )) "$1" | od -An -tu1 -v | tr -s ' ' '\n' | sed '/^$/d' | sort -un; }

cd "$work"
run ink-coverage
for channel in Cyan Magenta Yellow Black Gold Scarlet; do
    grep -q "<Channel name=\"$channel\"" ink-coverage.out || fail "the coverage report names no $channel"
done
[ -s coverage-design.txt ] || fail "no text report beside the measured copy"

run trapping
cmp -s cyan-before.pgm cyan-trapped.pgm && fail "the trap changed nothing"
cmp -s cyan-before.pgm cyan-undone.pgm || fail "undo did not restore the cyan channel"
cmp -s trap-after.bin "$samples/trap.bin" || fail "the stored trapping settings changed"

run dotscreen
[ "$(head -c 14 screened-ramp.pgm | head -n 2 | tr '\n' ' ')" = "P5 512 128 " ] || fail "screened-ramp.pgm is not the ramp's size"
[ "$(pgm_values screened-ramp.pgm | tr '\n' ' ')" = "0 255 " ] || fail "the screened ramp is not dots on paper"
[ -s screened-ramp.qhd ] || fail "no screened document"

run indexed-import
for f in tiff-channel-1.pgm psd-channel-1.pgm indexed-tiff.qhd indexed-psd.qhd; do [ -s "$f" ] || fail "no $f"; done
run hidden-filters
for f in filters-design.tif moved.tif repeated.tif; do [ -s "$f" ] || fail "no $f"; done
run repeat-watch
for f in resized.rapl moved.rapl start.rapl repeat-watch.journal; do [ -s "$f" ] || fail "no $f"; done
run vodiv-formats
for f in gray.pub gray.grt engraving.sep; do [ -s "$f" ] || fail "no $f"; done
# Nothing was written among the samples.
[ -z "$(find "$samples" -newer "$work/ink-coverage.out" -type f)" ] || fail "a sample wrote into $samples"

# The folders from the options, then from the environment: a copy of the
# samples the halftone script reads, the build's plug-ins.
mkdir -p "$work/other/mine" "$work/other/run"
cp "$samples/ramp.tif" "$work/other/mine/"
cd "$work/other/run"
run dotscreen --samples "$work/other/mine" --plugins "$build"
[ -s screened-ramp.pgm ] || fail "no screened ramp with the options"
rm "$work/other/mine/ramp.tif"
if "$host" --samples "$work/other/mine" "$samples/dotscreen.qhs" > /dev/null 2>&1; then
    fail "the ramp was read from elsewhere than --samples"
fi
cp "$samples/ramp.tif" "$work/other/mine/"
QELHOST_SAMPLES=$work/other/mine QELHOST_PLUGINS=$build run dotscreen
echo "run-samples: every sample ran in $work"
