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
  echo "== Fuzzing the readers and the archive writer"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVERBATEL_FUZZ=ON
  cmake --build build/fuzz -j "$jobs"
  # Seeds: the small files of tests/data (a mod's command sets among them)
  # and a generated table of real size (7,000 labels) with its INI, .str, PO
  # and CSV forms.
  seeds=build/fuzz/seeds
  mkdir -p "$seeds"
  cp tests/data/seed-* "$seeds"/
  build/release/bench/make_table 7000 "$seeds/seed-generated.csf"
  build/release/cli/verbatel-cli export-ini "$seeds/seed-generated.csf" "$seeds/seed-generated.ini"
  for format in str po csv; do
    build/release/cli/verbatel-cli convert "$seeds/seed-generated.csf" "$seeds/seed-generated.$format"
  done
  for reader in csf big ini json big_replace str po csv cmdsets; do
    corpus="build/fuzz/corpus-$reader"
    mkdir -p "$corpus"
    cp "$seeds"/seed-*."${reader%%_*}" "$corpus"/
    # Small inputs reach deeper; then inputs as large as the seeds.
    for max_len in 4096 0; do
      limit="up to $max_len bytes"
      [ "$max_len" = 0 ] && limit="as large as the seeds"
      echo "fuzz_$reader: 20 seconds, inputs $limit"
      log="build/fuzz/fuzz_$reader-$max_len.log"
      LSAN_OPTIONS=suppressions=tests/lsan-suppressions.txt \
        build/fuzz/fuzz/fuzz_$reader -max_total_time=20 -max_len=$max_len -print_final_stats=1 \
        -artifact_prefix=build/fuzz/ "$corpus" 2>"$log" || { tail -50 "$log"; exit 1; }
      grep -E "stat::number_of_executed_units" "$log" || true
    done
  done
else
  echo "== clang++ not found: the fuzz targets are not built"
fi

if command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "== The model for Windows, for syntax"
  scripts/check-windows-syntax.sh
fi

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVERBATEL_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
