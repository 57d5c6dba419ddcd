#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time; fails on any crash.
# A crashing input is kept under <build>/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/fuzz}" && pwd)
seconds=${2:-20}
artifacts="$build/fuzz-artifacts"
status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin"); name=${name#fuzz_}
  seeds="fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "--- fuzz $name for ${seconds}s"
  mkdir -p "$artifacts"
  if ! (cd "$work" && SPYORVEX_BASE="$work/" "$bin" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" . \
        >"$work.log" 2>&1); then
    echo "FAILED: fuzz $name"; tail -n 60 "$work.log"; status=1
  else
    # libFuzzer's closing lines: "Done N runs in S second(s)" and "stat::name: value".
    awk -v name="$name" '
      /^Done [0-9]+ runs in/ { runs = $2; secs = $5 }
      /^stat::new_units_added:/ { added = $2 }
      /^stat::peak_rss_mb:/ { rss = $2 }
      END { printf "%s: %s runs in %s s, %s new inputs, peak RSS %s MB\n",
                   name, runs, secs, added, rss }' "$work.log"
  fi
  rm -rf "$work" "$work.log"
done
exit $status
