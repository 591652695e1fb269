#!/usr/bin/env bash
# Configures and builds one configuration:
#   scripts/configure.sh <build-dir> [--target <target>]... <cmake args...>
# Used by run.sh and test.sh so both set up ccache the same way. Without a
# --target everything is built (the "all" target); run.sh builds only the
# programs users run (qel_programs), test.sh then the rest into the same
# folder. The parallel jobs: QEL_JOBS, else CMAKE_BUILD_PARALLEL_LEVEL,
# else the processor count.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1; shift

targets=()
arguments=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ] && [ $# -ge 2 ]; then
        targets+=(--target "$2")
        shift 2
    else
        arguments+=("$1")
        shift
    fi
done

launcher=()
if command -v ccache >/dev/null 2>&1; then
    # A fresh clone in another folder hits the cache only when paths are made
    # relative to the clone and the working directory is left out of the hash.
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$root/$build" -G Ninja "${launcher[@]}" "${arguments[@]}"
cmake --build "$root/$build" --parallel "${QEL_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}" "${targets[@]}"
