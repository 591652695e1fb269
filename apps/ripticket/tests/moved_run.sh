#!/usr/bin/env bash
# qelRipTicket's folder (the program, the engine's and the utilities'
# bundles, the PDF framework and the libraries they link) copied and then
# moved elsewhere renders the sample ticket on its own libraries: every run
# path in it is relative to its program ($ORIGIN), and each library of the
# project the engine bundle needs is found inside the copy. No program,
# library or bundle the build makes for users names a folder by absolute path.
set -euo pipefail
build=$1 samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QEL_PLATFORM_ROOT="$work/root"

# Every run path entry not relative to its file's own folder, of the ELF
# files named on standard input (separated by NUL), as "<file>: <entry>".
absolute_run_paths() {
    while IFS= read -r -d '' file; do
        [ -f "$file" ] || continue
        [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
        readelf -d "$file" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p' | tr ':' '\n' |
            while IFS= read -r entry; do
                case "$entry" in
                    '$ORIGIN' | '$ORIGIN/'*) ;;
                    *) printf '%s: %s\n' "$file" "$entry" ;;
                esac
            done
    done
}

# The folder holds what users run, nothing the tests alone build.
found=$(find "$build/qelRipTicket" -name 'qel_test_*' -print)
if [ -n "$found" ]; then
    echo "programs of the tests in qelRipTicket's folder:" >&2
    printf '%s\n' "$found" >&2
    exit 1
fi

cp -a "$build/qelRipTicket" "$work/copied"
mv "$work/copied" "$work/moved"
folder=$work/moved

found=$(find "$folder" -type f -print0 | absolute_run_paths)
if [ -n "$found" ]; then
    printf 'absolute run paths in the moved folder:\n%s\n' "$found" >&2
    exit 1
fi
bundle=$folder/qelRipEngine.bundle/Contents/MacOS/qelRipEngine
# The path is what lies between the arrow and the load address (a folder
# may hold blanks); read gives the whole rest of the line to its last name.
ldd "$bundle" | sed -n 's/^[[:space:]]*\(libqel[^ ]*\) => \(.*\) (0x[0-9a-f]*)$/\1 \2/p' > "$work/ldd"
[ -s "$work/ldd" ]
while read -r library path; do
    case "$(realpath -m "$path")" in
        "$folder/lib/$library") ;;
        *) echo "the engine bundle loads $library from $path, outside its folder" >&2; exit 1 ;;
    esac
done < "$work/ldd"

"$folder/qelRipTicket" "$samples/job.xml" -o "$work/job.tif" > "$work/out"
case "$(head -c 4 "$work/job.tif" | od -An -tx1 | tr -d ' \n')" in
    49492a00 | 4d4d002a) ;;
    *) echo "no TIFF written" >&2; exit 1 ;;
esac

# The programs, libraries and bundles users run, as the build lists them.
[ -s "$build/qel_programs_files.txt" ]
found=$(tr '\n' '\0' < "$build/qel_programs_files.txt" | absolute_run_paths)
if [ -n "$found" ]; then
    printf 'absolute run paths in the build:\n%s\n' "$found" >&2
    exit 1
fi
echo ok
