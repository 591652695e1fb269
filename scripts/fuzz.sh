#!/usr/bin/env bash
# Runs fuzz campaigns against the readers of outside files, with every
# library of the project instrumented: the instrumented build of test.sh
# (build/test, which links the fuzz targets beside the tests) by default,
# or a fuzz-only configuration of scripts/build-fuzz.sh in the folder
# QEL_FUZZ_BUILD names. Either is built first when needed.
#
#   scripts/fuzz.sh [target ...] [--seconds N]
#
# Targets are the names of fuzz/<name>.cpp (all of them by default); each
# runs N seconds (default 120), a few at a time (QEL_FUZZ_PARALLEL, default 3)
# under nice, seeded from its committed corpus fuzz/corpus/<name>/, with
# -rss_limit_mb=2048 -timeout=10. What a campaign finds (crash-, timeout-,
# oom-, leak- inputs), its log and the inputs it added to the corpus are kept
# in a folder of its own under build/fuzz-findings/, printed at the start and
# the end. The summary names, for each finding, the entry point that drives
# the reader and the first frame of the project's code in the report.
# Exit status 1 when anything was found.
#
# QEL_FUZZ_BUILD names the build folder (default build/test); a folder that
# is not configured with QEL_FUZZ is configured by scripts/build-fuzz.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QEL_FUZZ_BUILD:-build/test}
parallel=${QEL_FUZZ_PARALLEL:-3}
seconds=120

usage() {
    echo "usage: scripts/fuzz.sh [target ...] [--seconds N]" >&2
    exit 2
}

mapfile -t known < <(sed -n 's/^qel_add_fuzz(\([a-z0-9_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --seconds)
        [ $# -ge 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] || usage
        seconds=$2
        shift 2
        ;;
    --seconds=*)
        seconds=${1#--seconds=}
        [[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
        shift
        ;;
    -h | --help) usage ;;
    -*) usage ;;
    *)
        name=${1%.cpp}
        name=${name#fuzz/}
        if ! printf '%s\n' "${known[@]}" | grep -qx -- "$name"; then
            echo "error: no fuzz target '$1' (see fuzz/CMakeLists.txt)" >&2
            exit 2
        fi
        targets+=("$name")
        shift
        ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${known[@]}")
[[ $parallel =~ ^[1-9][0-9]*$ ]] || { echo "error: QEL_FUZZ_PARALLEL must be a positive number" >&2; exit 2; }

if grep -qs '^QEL_FUZZ:BOOL=ON' "$root/$build/CMakeCache.txt"; then
    # The targets' own build in a configuration that has them (the test
    # build included), without building the rest of it.
    cmake --build "$root/$build" --parallel "${QEL_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
else
    "$root/scripts/build-fuzz.sh" "$build"
fi

findings="$root/build/fuzz-findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$findings"
echo "Findings of this campaign go to $findings"

# The sanitizers stop at the first fault; leaks inside third-party libraries
# are suppressed as in the tests.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

campaign() {
    local name=$1 out="$findings/$1"
    mkdir -p "$out/corpus" "$out/root"
    local seeds="$root/fuzz/corpus/$name"
    local dirs=("$out/corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    # New inputs go to the first folder, never into the committed corpus;
    # the special folders point at a scratch root, as in the tests.
    (cd "$out" && QEL_PLATFORM_ROOT="$out/root" nice -n 10 "$root/$build/fuzz/fuzz_$name" \
        -rss_limit_mb=2048 -timeout=10 -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/" "${dirs[@]}" >"$out/log.txt" 2>&1) || true
}

running=0
for name in "${targets[@]}"; do
    if [ ! -x "$root/$build/fuzz/fuzz_$name" ]; then
        echo "error: $root/$build/fuzz/fuzz_$name was not built" >&2
        exit 1
    fi
    echo "fuzzing $name for ${seconds}s"
    campaign "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

found=0
echo
echo "Results (${seconds}s a target) in $findings:"
for name in "${targets[@]}"; do
    out="$findings/$name"
    mapfile -t inputs < <(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \
        -o -name 'leak-*' -o -name 'slow-unit-*' \) | sort)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log.txt" | tail -1)
    if [ ${#inputs[@]} -eq 0 ] && ! grep -q "ERROR: \|runtime error:" "$out/log.txt"; then
        echo "  $name: clean (${runs:-?} runs)"
        continue
    fi
    found=1
    echo "  $name: FOUND — look at the reader fuzz/$name.cpp drives"
    for input in "${inputs[@]}"; do
        echo "      input: $input"
    done
    # The first frame in the project's own code (not the entry point), if the report has one.
    frame=$(grep -E '^ *#[0-9]+ 0x[0-9a-f]+ in |runtime error:|^SUMMARY:' "$out/log.txt" |
        grep -Eo "($root/|\.\./\.\./)[^ :()]+:[0-9]+" | sed -e "s|^$root/||" -e 's|^\.\./\.\./||' |
        grep -v '^fuzz/' | head -1 || true)
    reason=$(grep -Eo "ERROR: [A-Za-z]+: [^ ]+( [^ ]+)?|runtime error: .*|ERROR: libFuzzer: [a-z-]+" "$out/log.txt" |
        head -1 || true)
    [ -n "$reason" ] && echo "      report: $reason"
    [ -n "$frame" ] && echo "      first project frame: $frame"
    echo "      log: $out/log.txt"
done
echo "Once a reader is mended, copy the minimised input (fuzz_<name> -minimize_crash=1 -runs=10000 <input>)"
echo "into fuzz/corpus/<name>/ so the tests replay it."
exit "$found"
