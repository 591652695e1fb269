#!/usr/bin/env bash
# Builds the ThreadSanitizer configuration and runs the tests of the code
# that several threads share: the engine bundle with its error register, the
# queue monitor with its hot folders, the foundation's thread pool and the
# layer pipeline's band runner. clang, -DQEL_TSAN=ON (-O1, line tables,
# thin archives), only the programs those tests need.
#   scripts/build-tsan.sh [build-dir]     (default build/tsan)
# QEL_JOBS sets the parallel jobs (default: the processor count).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build/tsan}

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
    -DCMAKE_BUILD_TYPE=Debug -DQEL_TSAN=ON -DQEL_BUILD_BENCH=OFF

# The test programs, and the names of their cases (the foundation's and
# the layer pipeline's programs run only their thread pool and band runner).
targets=(
    qel_ripengine_common_tests
    qel_ripengine_bundle_tests
    qel_ripmonitor_tests
    qel_foundation_tests
    qel_layerprocs_tests
)
engine='TBundle|TEmptyScheme|TExportBundle|TSettings|TUtilities|RipEngine[A-Za-z]*|TCentre|TXJBCache'
monitor='Binding|Crash|Environment|HotFolderTest|InactiveHotFolderTest|MessageWindowTest|MonitorMessage'
monitor+='|Preferences|Preview|QueueFile|Scheduling|SingleInstanceTest|TicketCheck'
tests="^($engine|$monitor|ThreadPool|BandRunner)\\."
cmake --build "$root/$build" --parallel "${QEL_JOBS:-$(nproc)}" --target "${targets[@]}"
echo "ThreadSanitizer build: $(du -sh "$root/$build" | cut -f1) in $root/$build"
cd "$root/$build"
ctest --output-on-failure --parallel "${QEL_JOBS:-$(nproc)}" -R "$tests"
