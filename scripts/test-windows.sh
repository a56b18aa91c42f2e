#!/usr/bin/env bash
# Tests the Windows build (scripts/build-windows.sh) under Wine: the model's
# and the command line's test programs, verbatel-cli.exe copy of every shared
# sample byte for byte, and the window on a sample table under Xvfb, saved
# with the keyboard, the file unchanged. Leaves a screenshot in
# build/windows/window.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
package=$build/package/verbatel
samples=$root/../shared/samples
scratch=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/verbatel-windows/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine || echo /usr/lib/wine/wine64)
failed=0

step() { echo "== $*"; }
fail() { echo "FAILED: $*"; failed=1; }

[ -f "$package/verbatel-cli.exe" ] || { echo "Build first: scripts/build-windows.sh"; exit 2; }
# The test programs find the DLLs beside them.
cp -n "$package"/*.dll "$build/tests/" 2>/dev/null || true
mkdir -p "$build/tests/platforms"
cp -n "$package/platforms/qwindows.dll" "$build/tests/platforms/" 2>/dev/null || true
"$wine" wineboot -i >/dev/null 2>&1 || true

step "Test programs under Wine"
for test in "$build"/tests/tst_m*.exe "$build"/tests/tst_cli.exe; do
  [ -f "$test" ] || continue
  if QT_QPA_PLATFORM=offscreen "$wine" "$test" >"$scratch/out.txt" 2>&1; then
    echo "$(basename "$test"): $(grep -a '^Totals' "$scratch/out.txt" | tr -d '\r')"
  else
    grep -a -E 'FAIL!|Loc:|^Totals' "$scratch/out.txt" | tr -d '\r' | head -20
    fail "$(basename "$test")"
  fi
done

step "verbatel-cli.exe copy of every sample"
if [ -d "$samples" ]; then
  for sample in "$samples"/*.csf "$samples"/*.str; do
    name=$(basename "$sample")
    cp "$sample" "$scratch/in-$name"
    if "$wine" "$package/verbatel-cli.exe" copy "$scratch/in-$name" "$scratch/out-$name" \
         >/dev/null 2>"$scratch/err.txt" && cmp -s "$sample" "$scratch/out-$name"; then
      echo "$name: the same bytes"
    else
      tr -d '\r' <"$scratch/err.txt" | head -3
      fail "copy of $name"
    fi
  done
else
  echo "no shared samples beside the checkout: skipped"
fi

step "The window under Xvfb: open a table, save with Ctrl+S"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1400x1000x24 >/dev/null 2>&1 &
xvfb=$!
sleep 2
table=$scratch/window.csf
original=$root/tests/data/seed-table.csf
[ -d "$samples" ] && original=$samples/russian-generals.csf
cp "$original" "$table"
DISPLAY=$display "$wine" "$package/verbatel.exe" "$table" >/dev/null 2>&1 &
window=$!
sleep 15
DISPLAY=$display xdotool search --name "Verbatel" windowactivate --sync 2>/dev/null || true
DISPLAY=$display xdotool key ctrl+s
sleep 3
DISPLAY=$display import -window root "$build/window.png" 2>/dev/null || true
DISPLAY=$display xdotool key ctrl+q
sleep 3
kill "$window" 2>/dev/null || true
if cmp -s "$original" "$table"; then
  echo "saved from the window: the same bytes; screenshot in build/windows/window.png"
else
  fail "the window's save changed the table"
fi

[ "$failed" -eq 0 ] && echo "All Windows tests passed" || echo "Some Windows tests failed"
exit "$failed"
