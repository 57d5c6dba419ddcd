#!/usr/bin/env bash
# The whole check: normal build and tests, sanitizer build and tests, then the
# fuzz targets for a bounded time each. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
spyorvex_installer "${spyorvex_paquets_construction[@]}" "${spyorvex_paquets_tests[@]}"

# SPYORVEX_JOBS: parallel build and test jobs (default: every core), as in
# demo.sh.
jobs=${SPYORVEX_JOBS:-$(nproc)}
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
passed=0 failed=0
for preset in default sanitize; do
  echo "=== build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== tests: $preset"
  ctest --preset "$preset" -j "$jobs" | tee "$summary"
  # "100% tests passed, 0 tests failed out of 251"
  read -r f t < <(sed -n 's/.* \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$summary")
  passed=$((passed + t - f)) failed=$((failed + f))
done

if compgen -G "fuzz/fuzz_*.cpp" >/dev/null; then
  echo "=== fuzz"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  scripts/fuzz.sh build/fuzz "${SPYORVEX_FUZZ_SECONDS:-20}"
fi

# One closing line for both builds' tests.
echo "tests: $passed passed, $failed failed"
