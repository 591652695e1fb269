#!/usr/bin/env bash
# Sets up the machine, builds the instrumented configuration and runs every
# test. The one build serves the tests and the fuzz targets: clang with the
# address and undefined-behaviour sanitizers, every library also compiled
# with the fuzzer's coverage, the libFuzzer binaries linked beside the
# tests (scripts/fuzz.sh runs campaigns from it). Then the tests of the code
# that threads share run once more in a ThreadSanitizer build of their own,
# and the whole suite once more in the release configuration that ./run.sh
# builds and users run (GCC, optimised), where a fault of the optimised code
# shows, and every benchmark there once on its smallest case. The release
# suite runs as a user far from here runs the programs: in German (a decimal
# comma, messages not in English) and fourteen hours ahead of UTC, so a
# test that takes English texts, a decimal point or the UTC date for granted
# fails on the day it is written; and in a temporary folder of its own
# about 70 bytes long with blanks, a comma and an accent in its name, so a
# test that pastes a path unquoted into a script, takes a short folder for
# granted or reads a path's bytes as another encoding than UTF-8 fails too. Each phase prints its time and each
# suite's run ends with its slowest tests, so a slow change shows.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$root/build/test
release=$root/build/release

phases=()
phase_start=$SECONDS
phase() {
    phases+=("$(printf '%-14s %5d s' "$1" $((SECONDS - phase_start)))")
    phase_start=$SECONDS
}
# The end of the run names every test that failed, phase by phase: CI
# keeps only the end of a long output, and ctest's own list of failures
# scrolls away under the next phase's output.
failed_in() {
    [ -f "$2/ctest.log" ] || return 0
    sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$2/ctest.log" |
        sed -n 's/^[[:space:]]*[0-9]* - /  '"$1"': /p'
}
report() {
    echo
    echo "Phases:"
    printf '  %s\n' "${phases[@]}"
    local failures
    failures=$(failed_in tests "$build"; failed_in tsan "$root/build/tsan"; failed_in release-tests "$release")
    if [ -n "$failures" ]; then
        echo "Failed tests:"
        echo "$failures"
    fi
}
trap report EXIT
# A log of an earlier run would name its failures as this run's.
rm -f "$build/ctest.log" "$root/build/tsan/ctest.log" "$release/ctest.log"

# Runs the tests of one build folder in parallel, their output kept in
# <folder>/ctest.log, and prints the slowest; answers ctest's status. A run
# that finds no test (a pattern that matches nothing, a build that made
# none) fails.
run_tests() {
    local folder=$1 status
    shift
    (cd "$folder" && ctest --no-tests=error --output-on-failure --parallel "$(nproc)" "$@") | tee "$folder/ctest.log"
    status=${PIPESTATUS[0]}
    "$root/scripts/slowest-tests.sh" "$folder/ctest.log" 20
    return "$status"
}

"$root/scripts/install-deps.sh"
# The locale and zone of the release suite (locales-all and tzdata of
# packages.txt); without them the suite would run in C and UTC unseen.
release_locale=de_DE.UTF-8
release_zone=Pacific/Kiritimati
locale -a | grep -ix "${release_locale%%.*}[.]utf-\?8" >/dev/null ||
    { echo "error: the locale $release_locale is not installed (packages.txt: locales-all)" >&2; exit 1; }
[ -f "/usr/share/zoneinfo/$release_zone" ] ||
    { echo "error: the time zone $release_zone is not installed (packages.txt: tzdata)" >&2; exit 1; }
# The three builds of a clean clone take some 14 GB (the instrumented one
# 11, its 550 test programs each linking the libraries they test); a disk
# that fills halfway fails a link with the linker's words only, so a clean
# clone's run first says how much it needs and what is free.
if [ ! -d "$root/build" ]; then
    need_kb=$((16 * 1024 * 1024))
    free_kb=$(df -Pk "$root" | awk 'NR == 2 { print $4 }')
    if [ "$free_kb" -lt "$need_kb" ]; then
        echo "error: the builds of ./test.sh need about 16 GB free under $root; $((free_kb / 1024)) MB are free" >&2
        exit 1
    fi
fi
phase packages
CC=clang CXX=clang++ "$root/scripts/configure.sh" build/test \
    -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_FUZZ=ON
phase build
status=0
run_tests "$build" "$@" || status=$?
phase tests
# The code that threads share, again under ThreadSanitizer: a build of its
# own with only the programs those tests need (scripts/build-tsan.sh).
tsan_status=0
"$root/scripts/build-tsan.sh" || tsan_status=$?
phase tsan
# The release configuration exactly as ./run.sh builds it, its programs
# first and on their own (what ./run.sh builds, so a program that only the
# rest of the build would make fails here), then the rest; every test in
# it, the window tests on their virtual displays as above, in the locale
# and zone above (LANGUAGE would override the locale's messages).
"$root/scripts/configure.sh" build/release --target qel_programs -DCMAKE_BUILD_TYPE=Release
"$root/scripts/configure.sh" build/release -DCMAKE_BUILD_TYPE=Release
phase release-build
release_status=0
# The release suite's temporary folder: made fresh below the system's, its
# name with blanks, a comma and an accent and about 70 bytes long in all,
# removed after; a folder that cannot be removed fails the phase.
release_tmp=$(mktemp -d "${TMPDIR:-/tmp}/qel release tests, a long temporary folder with an accent é.XXXXXX")
(
    unset LANGUAGE
    export LC_ALL=$release_locale TZ=$release_zone TMPDIR=$release_tmp
    run_tests "$release" "$@"
) || release_status=$?
if ! rm -rf "$release_tmp" || [ -e "$release_tmp" ]; then
    echo "error: the release tests' temporary folder $release_tmp cannot be removed" >&2
    [ "$release_status" -ne 0 ] || release_status=1
fi
phase release-tests
# Every benchmark program once on its smallest case, in the release build:
# a benchmark that errs, skips or aborts fails the run.
bench_status=0
"$root/scripts/bench-smoke.sh" "$release" || bench_status=$?
phase bench
trap - EXIT
report
for s in "$status" "$tsan_status" "$release_status" "$bench_status"; do
    if [ "$s" -ne 0 ]; then
        exit "$s"
    fi
done
