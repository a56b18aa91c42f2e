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
# A path as Wine's programs name it (drive Z: is the root).
windows_path() { echo "Z:${1//\//\\}"; }
fail() { echo "FAILED: $*"; failed=1; }

[ -f "$package/verbatel-cli.exe" ] || { echo "Build first: scripts/build-windows.sh"; exit 2; }
# The test programs find the DLLs beside them, Qt's test library among them;
# so does the command line tool the tests start from its build folder.
cache=${VERBATEL_WINDOWS_CACHE:-$HOME/.cache/verbatel-windows}
cp "$package"/*.dll "$cache/prefix/bin/Qt6Test.dll" "$build/tests/"
cp "$package"/*.dll "$build/cli/"
mkdir -p "$build/tests/platforms"
cp "$package/platforms/qwindows.dll" "$build/tests/platforms/"
"$wine" wineboot -i >/dev/null 2>&1 || true

step "Test programs under Wine: the model's and the command line's"
programs=0 passed=0
for test in "$build"/tests/tst_m*.exe "$build"/tests/tst_c*.exe; do
  [ -f "$test" ] || continue
  programs=$((programs + 1))
  rm -f "$scratch/out.txt"
  # Qt Test's own output file: a console's output does not reach us from Wine.
  if (cd "$build/tests" && QT_QPA_PLATFORM=offscreen timeout 300 "$wine" "$test" \
        -o "$(windows_path "$scratch/out.txt"),txt" >/dev/null 2>&1); then
    passed=$((passed + 1))
    echo "$(basename "$test"): $(grep -a '^Totals' "$scratch/out.txt" | tr -d '\r')"
  else
    if [ -f "$scratch/out.txt" ]; then
      grep -a -E -A3 'FAIL!|^Totals' "$scratch/out.txt" | tr -d '\r' | head -20 || true
    else
      echo "no report: it did not start, hung or crashed"
    fi
    fail "$(basename "$test")"
  fi
done
echo "$passed of $programs test programs passed"

step "verbatel-cli.exe copy of every sample"
if [ -d "$samples" ]; then
  for sample in "$samples"/*.csf "$samples"/*.str; do
    name=$(basename "$sample")
    cp "$sample" "$scratch/in-$name"
    if "$wine" "$package/verbatel-cli.exe" copy "$scratch/in-$name" "$scratch/out-$name" \
         >/dev/null 2>"$scratch/err.txt" && cmp -s "$sample" "$scratch/out-$name"; then
      echo "$name: the same bytes"
    else
      tr -d '\r' <"$scratch/err.txt" | head -3 || true
      fail "copy of $name"
    fi
  done
else
  echo "no shared samples beside the checkout: skipped"
fi

step "The window under Xvfb: open a table, save with Ctrl+S"
# VERBATEL_TEST_DISPLAY, else the first display number no X server holds.
display=${VERBATEL_TEST_DISPLAY:-}
if [ -z "$display" ]; then
  number=90
  while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  display=:$number
fi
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
