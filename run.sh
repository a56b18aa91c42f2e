#!/usr/bin/env bash
# Builds the editor and starts it, on the table given as argument if any.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build/release" -j "$(nproc)"
exec "$here/build/release/app/verbatel" "$@"
