#!/usr/bin/env bash
# Sets up the machine, builds the release configuration and runs the main job
# on the bundled samples (scripts/main-job.sh): a settings file, a colour
# card, a PDF page, then the sample RIP job ticket rendered to its separated
# TIFF and preview, and the ink coverage plug-in played on the sample design.
# Each step prints where its output went (build/release/main-job).
# Only the programs, libraries and plug-ins users run are built (the target
# qel_programs, about half of the build's steps); ./test.sh builds the tests
# and benchmarks into the same folder, in the same configuration.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/configure.sh" build/release --target qel_programs -DCMAKE_BUILD_TYPE=Release
"$root/scripts/main-job.sh" "$root/build/release"
