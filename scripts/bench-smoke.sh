#!/usr/bin/env bash
# Runs every benchmark program a build made once on its smallest case, so a
# benchmark that no longer runs shows in CI rather than on the day someone
# times it. The case is the one each program's source names in its header
# comment, on a line of its own:
#   // Smallest case: <arguments>
#   // Smallest case, on an X display: <arguments>
# (a --benchmark_filter, a size argument); the second form runs the program
# on a virtual X server of its own (scripts/run-gui-test.sh). The programs are
# those of <build-dir>/bench, their sources those bench/CMakeLists.txt names.
#   scripts/bench-smoke.sh <build-dir>
# Fails (status 1, naming the program and the case) when a program names no
# smallest case, runs no case, reports an error or a skip, exits non-zero,
# aborts or runs past QEL_BENCH_SMOKE_TIMEOUT seconds (default 120). Each
# program's output is kept in <build-dir>/bench-smoke/<program>.log. Prints a
# line a program and the total time. QEL_BENCH_SMOKE_JOBS programs run side
# by side (default 4).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ne 1 ]; then
    echo "usage: scripts/bench-smoke.sh <build-dir>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
programs=$build/bench
sources=$root/bench
limit=${QEL_BENCH_SMOKE_TIMEOUT:-120}
if [ ! -d "$programs" ]; then
    echo "error: $programs: no such folder (a build with QEL_BUILD_BENCH=ON makes it)" >&2
    exit 1
fi
logs=$build/bench-smoke
rm -rf "$logs"
mkdir -p "$logs"

# The source of each program: the first source of its qel_add_bench line.
declare -A source_of
while read -r name file; do
    source_of[$name]=$file
done < <(sed -nE 's/^[[:space:]]*qel_add_bench\(([A-Za-z0-9_]+)[[:space:]]+SOURCES[[:space:]]+([^[:space:])]+).*/\1 \2/p' \
    "$sources/CMakeLists.txt")

# Runs one program on its smallest case; writes its verdict, one line "ok
# ..." or lines "FAIL ...", to <logs>/<program>.verdict.
smoke() {
    local program=$1 name file line log began status took what results bad
    local -a runner=() arguments=()
    name=$(basename "$program")
    exec >"$logs/$name.verdict"
    file=${source_of[$name]:-}
    if [ -z "$file" ] || [ ! -f "$sources/$file" ]; then
        echo "FAIL  $name: bench/CMakeLists.txt names no source of it"
        return
    fi
    line=$(grep -m1 -E '^// Smallest case(, on an X display)?: ' "$sources/$file" || true)
    if [ -z "$line" ]; then
        echo "FAIL  $name: bench/$file names no smallest case (a '// Smallest case: <arguments>' line)"
        return
    fi
    case $line in
    "// Smallest case, on an X display: "*) runner=("$root/scripts/run-gui-test.sh") ;;
    esac
    read -r -a arguments <<<"${line#*: }"
    log=$logs/$name.log
    began=$SECONDS
    set +e
    timeout --kill-after=10 "$limit" "${runner[@]}" "$program" "${arguments[@]}" --benchmark_min_time=0.01 \
        --benchmark_color=false --benchmark_format=console >"$log" 2>&1 </dev/null
    status=$?
    set -e
    took=$((SECONDS - began))
    what="$name ${arguments[*]}"
    # Result lines: a case's name at the start of the line, after the table's
    # rule; the name is followed by its time or its error.
    results=$(awk '/^-+$/ { table = 1; next } table && /^[^ ]/ { print }' "$log")
    bad=$(grep -E 'ERROR OCCURRED|SKIPPED' <<<"$results" || true)
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "FAIL  $what: ran past ${limit} s (log: $log)"
    elif [ "$status" -ne 0 ]; then
        echo "FAIL  $what: exited with status $status (log: $log)"
        tail -n 5 "$log" | sed 's/^/        /'
    elif [ -n "$bad" ]; then
        sed "s|^|FAIL  $name: |" <<<"$bad"
    elif [ -z "$results" ]; then
        echo "FAIL  $what: ran no case (log: $log)"
    else
        printf 'ok    %-36s %4d s  %s\n' "$name" "$took" "${arguments[*]}"
    fi
}

# The programs run side by side, QEL_BENCH_SMOKE_JOBS at a time (default 4):
# a smoke run checks that every case runs, not how fast.
jobs=${QEL_BENCH_SMOKE_JOBS:-4}
start=$SECONDS
names=()
for program in "$programs"/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    names+=("$(basename "$program")")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    smoke "$program" &
done
wait
count=${#names[@]}
failed=0
for name in "${names[@]}"; do
    cat "$logs/$name.verdict"
    if grep -q '^FAIL' "$logs/$name.verdict"; then
        failed=$((failed + 1))
    fi
done
echo "bench smoke: $count programs in $((SECONDS - start)) s"
if [ "$count" -eq 0 ]; then
    echo "error: $programs holds no benchmark program" >&2
    exit 1
fi
if [ "$failed" -ne 0 ]; then
    echo "bench smoke: $failed of $count programs failed:" >&2
    grep -h '^FAIL' "$logs"/*.verdict >&2
    exit 1
fi
