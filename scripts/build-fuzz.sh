#!/usr/bin/env bash
# Configures and builds the fuzz configuration: clang, -DQEL_FUZZ=ON (every
# library of the project instrumented and sanitized), tests and benchmarks
# off, and only the libFuzzer binaries built. No campaign is run; CI calls
# this so that a fuzz target that stops compiling fails the build.
#   scripts/build-fuzz.sh [build-dir]     (default build/fuzz)
# QEL_JOBS sets the parallel jobs (default: the processor count).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build/fuzz}

for tool in clang clang++; do
    command -v "$tool" >/dev/null 2>&1 || { echo "error: $tool is missing (packages.txt lists it)" >&2; exit 1; }
done

launcher=()
if command -v ccache >/dev/null 2>&1; then
    # As scripts/configure.sh: paths relative to the clone, its folder left
    # out of the hash, so another clone hits the same cache.
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$root/$build" -G Ninja "${launcher[@]}" \
    -DQEL_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF

# Every qel_add_fuzz of fuzz/CMakeLists.txt gives one fuzz_<name> target.
mapfile -t targets < <(sed -n 's/^qel_add_fuzz(\([a-z0-9_]*\).*/fuzz_\1/p' "$root/fuzz/CMakeLists.txt")
if [ ${#targets[@]} -eq 0 ]; then
    echo "error: no fuzz targets found in fuzz/CMakeLists.txt" >&2
    exit 1
fi
cmake --build "$root/$build" --parallel "${QEL_JOBS:-$(nproc)}" --target "${targets[@]}"
echo "Built ${#targets[@]} fuzz targets in $root/$build/fuzz"
