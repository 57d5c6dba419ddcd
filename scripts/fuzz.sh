#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time; fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-20}
status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  seeds="fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "--- fuzz $name for ${seconds}s"
  if ! (cd "$work" && SPYORVEX_BASE="$work/" "$OLDPWD/$bin" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 . >"$work.log" 2>&1); then
    echo "FAILED: fuzz $name"; tail -n 60 "$work.log"; status=1
  else
    grep -E "stat::number_of_executed_runs|Done" "$work.log" | tail -n 2 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
