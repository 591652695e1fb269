#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer configuration and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" build/test -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON
cd "$root/build/test"
ctest --output-on-failure --parallel "$(nproc)" "$@"
