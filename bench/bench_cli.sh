#!/usr/bin/env bash
# Times whole verbatel-cli processes on generated tables: copy against dd
# with fdatasync (the least a durable copy can take), the INI export and
# import against copy, and the peak memory of "info" against the file size.
# Every time is the median, minimum and maximum of 7 runs after one warm-up;
# ratios are of medians. The build is taken from build/release beside this
# folder unless VERBATEL_BUILD names another.
#
#   bench/bench_cli.sh [ENTRIES...]      (default: 100000 1000000)
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")/.." && pwd)
build=${VERBATEL_BUILD:-$here/build/release}
cli=$build/cli/verbatel-cli
make_table=$build/bench/make_table
runs=7
for program in "$cli" "$make_table"; do
    [[ -x $program ]] || { echo "bench_cli.sh: $program is not built" >&2; exit 1; }
done
[[ $# -gt 0 ]] || set -- 100000 1000000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_us() { echo "${EPOCHREALTIME/./}"; }

# The wall time in microseconds of one run of the command; target is removed
# first, untimed, so that every run writes a new file.
run_once() {
    local target=$1
    shift
    rm -f "$target"
    local start end
    start=$(now_us)
    "$@" >/dev/null || { echo "bench_cli.sh: failed: $*" >&2; return 1; }
    end=$(now_us)
    echo $((end - start))
}

declare -A median
# measure KEY LABEL TARGET COMMAND...: one warm-up, then $runs timed runs.
measure() {
    local key=$1 label=$2 target=$3
    shift 3
    run_once "$target" "$@" >/dev/null || exit 1
    local times=() i time
    for ((i = 0; i < runs; i++)); do
        time=$(run_once "$target" "$@") || exit 1
        times+=("$time")
    done
    local sorted
    mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
    median[$key]=${sorted[runs / 2]}
    awk -v l="$label" -v m="${sorted[runs / 2]}" -v lo="${sorted[0]}" -v hi="${sorted[runs - 1]}" \
        'BEGIN { printf "  %-44s %9.1f ms  [%8.1f .. %8.1f]\n", l, m / 1e3, lo / 1e3, hi / 1e3 }'
}

ratio() { # ratio LABEL KEY OVER-KEY
    awk -v l="$1" -v a="${median[$2]}" -v b="${median[$3]}" \
        'BEGIN { printf "  %-44s %9.2fx\n", l, a / b }'
}

# The median over three runs of the peak resident memory of "info FILE", in KiB.
peak_kib() {
    local peaks=() i
    for i in 1 2 3; do
        /usr/bin/time -f '%M' -o "$work/time.txt" "$cli" info "$1" >/dev/null || exit 1
        peaks+=("$(tail -n 1 "$work/time.txt")")
    done
    printf '%s\n' "${peaks[@]}" | sort -n | sed -n 2p
}

memory() { # memory FILE BYTES
    if [[ ! -x /usr/bin/time ]]; then
        echo "  peak memory of info: unavailable (no /usr/bin/time)"
        return
    fi
    "$make_table" 10 "$work/tiny.csf"
    local baseline peak
    baseline=$(peak_kib "$work/tiny.csf")
    peak=$(peak_kib "$1")
    awk -v p="$peak" -v b="$baseline" -v s="$2" 'BEGIN {
        printf "  %-44s %9d KiB (baseline, 10 entries: %d KiB)\n", "peak RSS of info", p, b
        printf "  %-44s %9.2f\n", "(peak - baseline) / file size", (p - b) * 1024 / s }'
}

bench() {
    local entries=$1 in=$work/in.csf out=$work/out.csf ini=$work/out.ini back=$work/back.csf
    "$make_table" "$entries" "$in"
    local bytes
    bytes=$(stat -c %s "$in")
    echo "bench_cli: $entries entries, $bytes bytes; $runs runs after one warm-up;" \
        "median [min .. max] of whole processes"
    measure dd "dd conv=fdatasync (limit)" "$out" \
        dd if="$in" of="$out" bs=1M conv=fdatasync status=none
    measure copy "verbatel-cli copy" "$out" "$cli" copy "$in" "$out"
    cmp "$in" "$out" || { echo "bench_cli.sh: copy changed the table" >&2; exit 1; }
    measure export "verbatel-cli export-ini" "$ini" "$cli" export-ini "$in" "$ini"
    measure import "verbatel-cli import-ini" "$back" "$cli" import-ini "$ini" "$back"
    ratio "copy / dd" copy dd
    ratio "export-ini / copy" export copy
    ratio "import-ini / copy" import copy
    memory "$in" "$bytes"
    rm -f "$in" "$out" "$ini" "$back"
}

for entries in "$@"; do
    bench "$entries"
done
