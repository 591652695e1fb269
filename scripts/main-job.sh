#!/usr/bin/env bash
# The main job run by run.sh: scripts/main-job.sh <build-dir>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
echo "Built into $build"
