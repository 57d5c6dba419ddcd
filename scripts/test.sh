#!/usr/bin/env bash
# The whole check: normal build and tests, sanitizer build and tests, then the
# fuzz targets for a bounded time each. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
for preset in default sanitize; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== tests: $preset"
  ctest --preset "$preset" -j "$jobs"
done

if compgen -G "fuzz/fuzz_*.cpp" >/dev/null; then
  echo "=== fuzz"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  scripts/fuzz.sh build/fuzz "${SPYORVEX_FUZZ_SECONDS:-20}"
fi
