#!/usr/bin/env bash
# Sets up the machine, builds the instrumented configuration and runs every
# test. The one build serves the tests and the fuzz targets: clang with the
# address and undefined-behaviour sanitizers, every library also compiled
# with the fuzzer's coverage, the libFuzzer binaries linked beside the
# tests (scripts/fuzz.sh runs campaigns from it). Then the tests of the code
# that threads share run once more in a ThreadSanitizer build of their own.
# Each phase prints its time and the run ends with the slowest tests, so a
# slow change shows.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$root/build/test

phases=()
phase_start=$SECONDS
phase() {
    phases+=("$(printf '%-10s %5d s' "$1" $((SECONDS - phase_start)))")
    phase_start=$SECONDS
}
report() {
    echo
    echo "Phases:"
    printf '  %s\n' "${phases[@]}"
}
trap report EXIT

"$root/scripts/install-deps.sh"
phase packages
CC=clang CXX=clang++ "$root/scripts/configure.sh" build/test \
    -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_FUZZ=ON
phase build
cd "$build"
set +e
ctest --output-on-failure --parallel "$(nproc)" "$@" | tee "$build/ctest.log"
status=${PIPESTATUS[0]}
set -e
phase tests
"$root/scripts/slowest-tests.sh" "$build/ctest.log" 20
# The code that threads share, again under ThreadSanitizer: a build of its
# own with only the programs those tests need (scripts/build-tsan.sh).
set +e
"$root/scripts/build-tsan.sh"
tsan_status=$?
set -e
phase tsan
trap - EXIT
report
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
exit "$tsan_status"
