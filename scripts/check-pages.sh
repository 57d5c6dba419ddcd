#!/usr/bin/env bash
# Checks the HTML pages the library makes with two outside tools: the W3C Nu
# HTML checker (no error, no warning) and axe-core in headless Chromium (no
# WCAG 2 A/AA violation, and the landmark rules landmark-one-main and region
# pass). The pages: a trace of the demo as the expert and the client page,
# a preparation report and a battery report, each in French and in English.
#     scripts/check-pages.sh [path/to/spyorvex]
# The npm packages (vnu-jar, axe-core, playwright-core) go into a cache
# outside the repository: $SPYORVEX_PAGES_CACHE, default
# ${XDG_CACHE_HOME:-~/.cache}/spyorvex-pages. Needs java, node, npm and
# chromium (installed from Debian when missing, as scripts/deps.sh does).
# SPYORVEX_PAGES_KEEP=DIR keeps the pages and the reports there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

# The Debian packages only when one of their commands is missing: a node
# and npm from elsewhere serve as well.
for c in java node npm chromium; do
  command -v "$c" >/dev/null 2>&1 || { spyorvex_installer "${spyorvex_paquets_pages[@]}"; break; }
done
chromium=${CHROMIUM:-$(command -v chromium)}

programme=${1:-build/default/host/spyorvex}
if [ ! -x "$programme" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target spyorvex -j "${SPYORVEX_JOBS:-6}"
fi
programme=$(realpath "$programme")

cache=${SPYORVEX_PAGES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/spyorvex-pages}
mkdir -p "$cache"
if [ ! -d "$cache/node_modules/vnu-jar" ] || [ ! -d "$cache/node_modules/axe-core" ] ||
  [ ! -d "$cache/node_modules/playwright-core" ]; then
  echo "installing vnu-jar, axe-core and playwright-core into $cache"
  npm install --prefix "$cache" --no-audit --no-fund --silent vnu-jar axe-core playwright-core
fi

travail=$(mktemp -d "${TMPDIR:-/tmp}/spyorvex-pages-XXXXXX")
trap 'rm -rf "$travail"' EXIT
pages=${SPYORVEX_PAGES_KEEP:-$travail/pages}
mkdir -p "$pages"

# The demo leaves a saved trace and both kinds of report.
"$programme" demo --base "$travail/base" >/dev/null
trace=$(find "$travail/base/Trace" -maxdepth 1 -name '*.xml' | head -1)
pvn=$(find "$travail/base/CrPvn" -name '*.pvn' | head -1)
chb=$(find "$travail/base/CrChrgBatt" -name '*.chb' | head -1)
for f in "$trace" "$pvn" "$chb"; do
  [ -n "$f" ] || { echo "the demo left no trace or report" >&2; exit 1; }
done
for langue in FR GB; do
  montrer() { "$programme" show "$1" --lang "$langue" --html --base "$travail/base" "${@:3}" \
    -o "$pages/$2-$langue.htm" >/dev/null; }
  montrer "$trace" trace-expert
  montrer "$trace" trace-client --client
  montrer "$pvn" rapport-preparation
  montrer "$chb" rapport-batterie
done
echo "pages: $(cd "$pages" && ls | tr '\n' ' ')"

echo "== W3C Nu HTML checker (errors and warnings)"
nu=0
java -jar "$cache/node_modules/vnu-jar/build/dist/vnu.jar" --Werror --skip-non-html \
  "$pages"/*.htm || nu=1
[ $nu -eq 0 ] && echo "no error, no warning"

echo "== axe-core in headless Chromium (WCAG 2 A and AA, landmarks)"
axe=0
sans_bac=false
[ "$(id -u)" -eq 0 ] && sans_bac=true
NODE_PATH="$cache/node_modules" CHROMIUM="$chromium" SANS_BAC="$sans_bac" \
  node - "$pages"/*.htm <<'JS' || axe=1
const { chromium } = require('playwright-core');
const axe = require('axe-core');
(async () => {
  const args = process.env.SANS_BAC === 'true' ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args });
  let fautes = 0;
  for (const fichier of process.argv.slice(2)) {
    const page = await browser.newPage();
    await page.goto('file://' + fichier);
    await page.addScriptTag({ content: axe.source });
    const r = await page.evaluate(() => axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] },
    }));
    const nom = fichier.split('/').pop();
    const landmarks = ['landmark-one-main', 'region'];
    const passes = r.passes.map((p) => p.id);
    for (const id of landmarks)
      if (!passes.includes(id) && !r.violations.some((v) => v.id === id)) {
        console.log(`${nom}: ${id} did not run`);
        fautes++;
      }
    for (const v of r.violations) {
      console.log(`${nom}: ${v.id} (${v.impact}): ${v.help}`);
      for (const n of v.nodes.slice(0, 3)) console.log(`    ${n.target.join(' ')}`);
      fautes++;
    }
    if (!r.violations.length) console.log(`${nom}: no violation (${r.passes.length} rules pass)`);
    await page.close();
  }
  await browser.close();
  process.exit(fautes ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(2); });
JS

if [ $nu -ne 0 ] || [ $axe -ne 0 ]; then
  echo "check-pages: the pages have faults (see above)" >&2
  exit 1
fi
echo "check-pages: 8 pages clean for the Nu checker and axe-core"
