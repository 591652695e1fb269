#!/usr/bin/env bash
# The main job run by run.sh: scripts/main-job.sh <build-dir>
# Works on a copy of the bundled sample, so the repository's file stays as shipped.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
out="$build/main-job"
mkdir -p "$out"
[ -f "$out/settings.xml" ] || cp "$root/samples/settings.xml" "$out/settings.xml"
"$build/apps/qelSettings" "$out/settings.xml"
# The colour card of the sample colorations, laid out by the sample layout.
"$build/apps/qelColorCard" "$root/samples/colorcard.xcm" "$root/samples/colorcard.lyt" "$out/colorcard"
# A page of the sample PDF rendered through the PDF framework.
"$build/apps/qelPdfPage" "$root/samples/page.pdf" "$out/page.tif" 150
