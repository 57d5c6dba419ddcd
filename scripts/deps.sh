# Sourced by scripts/demo.sh, scripts/test.sh and .ci/run: installs the Debian
# packages a job needs when some are missing (apt-get, through sudo unless
# root). SPYORVEX_NO_INSTALL=1 only lists them.

# What the library and spyorvex need to build.
# libpq-dev: the shared archive's client (spyorvex sync and history).
spyorvex_paquets_construction=(build-essential cmake ninja-build pkg-config
  libxml2-dev libxslt1-dev libsqlite3-dev libncurses-dev zlib1g-dev libpq-dev)
# What the tests, the benchmarks and the fuzz targets add: clang and its
# runtime (fuzz), tmux (terminal tests), chromium (the HTML rendering test),
# dpkg-dev (the package's dependencies), lintian (the package's check),
# python3 (scripts/folders.py: no include cycle between folders),
# python3-clang-14 (reads the installed headers: every declared function is
# exported), postgresql (the shared archive's tests and benchmark start a
# server of their own).
spyorvex_paquets_tests=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  tmux chromium dpkg-dev lintian python3 python3-clang-14 postgresql)

# What scripts/check-pages.sh adds: java for the W3C Nu checker, node and npm
# for axe-core and the browser driver, chromium.
spyorvex_paquets_pages=(default-jre-headless nodejs npm chromium)

spyorvex_installer() {
  command -v dpkg-query >/dev/null 2>&1 || return 0 # not Debian: the README lists them
  local need=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      need+=("$pkg")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "missing Debian packages: ${need[*]}"
  if [ "${SPYORVEX_NO_INSTALL:-0}" = 1 ]; then
    echo "install them, or run without SPYORVEX_NO_INSTALL=1" >&2
    return 1
  fi
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo --preserve-env=DEBIAN_FRONTEND)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
}
