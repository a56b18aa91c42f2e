#!/usr/bin/env bash
# Times opening a generated table in the editor as a whole process, started
# fresh each time: until its window has painted the list with the first
# entry, and until the work it leaves for idle moments (the checks, the
# index by name) is done too; beside "verbatel-cli info" on the same file
# and a plain read of it (cat > /dev/null). Each with its peak resident
# memory, also as a multiple of the file's size. Medians with minimum and
# maximum of 7 runs after one warm-up.
#
# Needs a display: DISPLAY of an X server (Xvfb :N) or QT_QPA_PLATFORM=offscreen.
# The build is taken from build/release beside this folder unless
# VERBATEL_BUILD names another.
#
#   bench/bench_window_open.sh [ENTRIES...]      (default: 7000 1000000)
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")/.." && pwd)
build=${VERBATEL_BUILD:-$here/build/release}
app=$build/app/verbatel
cli=$build/cli/verbatel-cli
make_table=$build/bench/make_table
runs=7
for program in "$app" "$cli" "$make_table" /usr/bin/time; do
    [[ -x $program ]] || { echo "bench_window_open.sh: $program is missing" >&2; exit 1; }
done
[[ -n ${DISPLAY:-} || -n ${QT_QPA_PLATFORM:-} ]] ||
    { echo "bench_window_open.sh: no DISPLAY and no QT_QPA_PLATFORM" >&2; exit 1; }
[[ $# -gt 0 ]] || set -- 7000 1000000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The window remembers nothing from one run to the next.
export XDG_CONFIG_HOME=$work/config

now_us() { echo "${EPOCHREALTIME/./}"; }

# One run: "MICROSECONDS KIB". With a word to wait for, the time is when
# the program wrote it; otherwise when it ended.
run_once() {
    local word=$1
    shift
    local start end=
    start=$(now_us)
    while IFS= read -r line; do
        [[ -n $word && $line == "$word" ]] && end=$(now_us)
    done < <(/usr/bin/time -f '%M' -o "$work/time.txt" "$@" 2>/dev/null)
    [[ -n $end ]] || end=$(now_us)
    wait $! 2>/dev/null || true
    [[ -n $word ]] && ! grep -q . "$work/time.txt" && { echo "bench: $* failed" >&2; exit 1; }
    echo "$((end - start)) $(tail -n 1 "$work/time.txt")"
}

# measure LABEL BYTES WORD COMMAND...: one warm-up, then $runs runs.
measure() {
    local label=$1 bytes=$2 word=$3
    shift 3
    run_once "$word" "$@" >/dev/null
    local times=() peaks=() i result
    for ((i = 0; i < runs; i++)); do
        result=$(run_once "$word" "$@")
        times+=("${result% *}")
        peaks+=("${result#* }")
    done
    local t p
    mapfile -t t < <(printf '%s\n' "${times[@]}" | sort -n)
    mapfile -t p < <(printf '%s\n' "${peaks[@]}" | sort -n)
    awk -v l="$label" -v m="${t[runs / 2]}" -v lo="${t[0]}" -v hi="${t[runs - 1]}" \
        -v pm="${p[runs / 2]}" -v plo="${p[0]}" -v phi="${p[runs - 1]}" -v s="$bytes" 'BEGIN {
        printf "  %-34s %8.1f ms [%8.1f .. %8.1f]  %7d KiB [%7d .. %7d] %5.2fx\n",
            l, m / 1e3, lo / 1e3, hi / 1e3, pm, plo, phi, pm * 1024 / s }'
}

for entries in "$@"; do
    table=$work/table.csf
    "$make_table" "$entries" "$table"
    bytes=$(stat -c %s "$table")
    echo "bench_window_open: $entries entries, $bytes bytes; median [min .. max] of $runs" \
        "fresh processes; peak RSS, and as a multiple of the file's size"
    measure "cat > /dev/null (plain read)" "$bytes" "" sh -c 'cat "$1" >/dev/null' cat "$table"
    measure "verbatel-cli info" "$bytes" "" "$cli" info "$table"
    VERBATEL_QUIT_WHEN_SHOWN=1 measure "window, first entry shown" "$bytes" shown "$app" "$table"
    VERBATEL_QUIT_WHEN_SHOWN=settled measure "window, idle work done" "$bytes" settled "$app" "$table"
    rm -f "$table"
done
