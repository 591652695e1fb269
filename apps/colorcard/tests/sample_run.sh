#!/usr/bin/env bash
# Renders the sample card and checks the two files the program says it wrote;
# a colorations file that does not exist fails and writes nothing.
set -euo pipefail
program=$1 colorations=$2 layout=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QEL_PLATFORM_ROOT="$work/root"

"$program" "$colorations" "$layout" "$work/card" 72 > "$work/out"
[ "$(sed -n 1p "$work/out")" = "$work/card/colorcard.png" ]
[ "$(sed -n 2p "$work/out")" = "$work/card/colorcard.tif" ]
[ "$(head -c 8 "$work/card/colorcard.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
case "$(head -c 4 "$work/card/colorcard.tif" | od -An -tx1 | tr -d ' \n')" in
    49492a00|4d4d002a) ;;
    *) exit 1 ;;
esac

if "$program" "$work/missing.xcm" "$layout" "$work/none" 72 2>/dev/null; then exit 1; fi
[ ! -e "$work/none/colorcard.png" ]
if "$program" "$colorations" "$layout" "$work/none" fast 2>/dev/null; then exit 1; fi
echo ok
