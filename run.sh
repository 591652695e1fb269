#!/usr/bin/env bash
# Sets up the machine, builds the release configuration and runs the main job
# on the bundled sample.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" build/release -DCMAKE_BUILD_TYPE=Release
"$root/scripts/main-job.sh" "$root/build/release"
