#!/usr/bin/env bash
# Renders the sample page to TIFF and checks the file and its size; a file
# that is no page fails and leaves no TIFF.
set -euo pipefail
program=$1 page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QEL_PLATFORM_ROOT="$work/root"

"$program" "$page" "$work/page.tif" 72 > "$work/out"
grep -q "298 x 420 pixels" "$work/out"
case "$(head -c 4 "$work/page.tif" | od -An -tx1 | tr -d ' \n')" in
    49492a00|4d4d002a) ;;
    *) exit 1 ;;
esac
printf 'no page here\n' > "$work/text.pdf"
if "$program" "$work/text.pdf" "$work/none.tif" 72 2>/dev/null; then exit 1; fi
[ ! -e "$work/none.tif" ]
echo ok
