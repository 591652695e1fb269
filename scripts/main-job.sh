#!/usr/bin/env bash
# The main job run by run.sh: scripts/main-job.sh <build-dir>
# Works on a copy of the bundled sample, so the repository's file stays as shipped.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
out="$build/main-job"
mkdir -p "$out"
[ -f "$out/settings.xml" ] || cp "$root/samples/settings.xml" "$out/settings.xml"
"$build/apps/qelSettings" "$out/settings.xml"
# The colour card of the sample colorations, laid out by the sample layout.
"$build/apps/qelColorCard" "$root/samples/colorcard.xcm" "$root/samples/colorcard.lyt" "$out/colorcard"
# A page of the sample PDF rendered through the PDF framework.
"$build/apps/qelPdfPage" "$root/samples/page.pdf" "$out/page.tif" 150
# The main road: the sample job ticket, a separated design (CMYK and two spot
# channels) beside a PDF page, rendered by the RIP engine to a TIFF of six
# named plates and its preview.
echo "RIP job samples/job.xml:"
"$build/qelRipTicket/qelRipTicket" "$root/samples/job.xml" -o "$out/sample-job.tif"
# One plug-in played silently on the sample design: the ink coverage report,
# from a scratch folder that takes the script's outputs.
mkdir -p "$out/ink-coverage"
echo "Ink coverage of samples/design.tif (outputs in $out/ink-coverage):"
(cd "$out/ink-coverage" && "$build/bin/qelhost" "$root/samples/ink-coverage.qhs")
