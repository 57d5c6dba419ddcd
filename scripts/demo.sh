#!/usr/bin/env bash
# The main job: builds the library and the spyorvex program (no tests, no
# benchmarks) and runs `spyorvex demo`. Arguments go to the demo (for
# example --base DIR). Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
spyorvex_installer "${spyorvex_paquets_construction[@]}"

log=build/demo-build.log
mkdir -p build
printf 'building the library and spyorvex (log: %s)... ' "$PWD/$log"
if ! { cmake --preset demo && cmake --build --preset demo -j "${SPYORVEX_JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  echo "failed:"
  tail -n 25 "$log"
  echo
  echo "The build needs cmake (3.25 or later), ninja, a C++20 compiler, pkg-config and the"
  echo "development files of libxml2, libxslt, SQLite and ncurses (see README.md)."
  exit 1
fi
echo "done"
echo
exec build/demo/host/spyorvex demo "$@"
