#!/usr/bin/env bash
# The sample images are the generator's: images-current.sh <qelMakeSampleImages> <checkout>/samples
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$1" "$work" > /dev/null
for image in design.tif ramp.tif indexed-palette.tif indexed-palette.psd; do
    cmp "$work/$image" "$2/$image" || { echo "samples/$image is not what qelMakeSampleImages writes" >&2; exit 1; }
done
