#!/usr/bin/env bash
# Configures and builds one configuration: scripts/configure.sh <preset-dir> <cmake args...>
# Used by run.sh and test.sh so both set up ccache the same way. QEL_JOBS
# sets the parallel jobs (default: the processor count).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1; shift

launcher=()
if command -v ccache >/dev/null 2>&1; then
    # A fresh clone in another folder hits the cache only when paths are made
    # relative to the clone and the working directory is left out of the hash.
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$root" -B "$root/$build" -G Ninja "${launcher[@]}" "$@"
cmake --build "$root/$build" --parallel "${QEL_JOBS:-$(nproc)}"
