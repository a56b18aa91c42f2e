#!/usr/bin/env bash
# Builds and runs every test: the suite, each file reader under libFuzzer, and
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)

echo "== Tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null; then
  echo "== Fuzzing the readers"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVERBATEL_FUZZ=ON
  cmake --build build/fuzz -j "$jobs"
  for reader in csf big ini; do
    corpus="build/fuzz/corpus-$reader"
    mkdir -p "$corpus"
    cp tests/data/seed-*."$reader" "$corpus"/ 2>/dev/null || true
    echo "fuzz_$reader: 30 seconds"
    build/fuzz/fuzz/fuzz_$reader -max_total_time=30 -print_final_stats=1 \
      -artifact_prefix=build/fuzz/ "$corpus" \
      2>"build/fuzz/fuzz_$reader.log" || { tail -50 "build/fuzz/fuzz_$reader.log"; exit 1; }
    grep -E "stat::number_of_executed_units" "build/fuzz/fuzz_$reader.log" || true
  done
else
  echo "== clang++ not found: the fuzz targets are not built"
fi

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVERBATEL_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
