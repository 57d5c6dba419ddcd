#!/usr/bin/env bash
# Makes the terminal captures of the README's tour (docs/ecrans/*.txt): runs
# spyorvex on the terminal screen inside tmux, 80 x 24, and saves what the
# screen shows at each step. Needs tmux and a built spyorvex:
#     scripts/captures.sh [path/to/spyorvex]
set -euo pipefail
cd "$(dirname "$0")/.."
programme=$(realpath "${1:-build/demo/host/spyorvex}")
sortie=$PWD/docs/ecrans
# A fixed place, so the captures show the same base directory each time.
travail=${TMPDIR:-/tmp}/spyorvex-tour
rm -rf "$travail"
mkdir -p "$travail"
socket=""
trap 'fin; rm -rf "$travail"' EXIT

t() { tmux -L "$socket" -f /dev/null "$@"; }
# Waits for a text on the screen; fails when it does not come.
attendre() {
  for _ in $(seq 100); do
    t capture-pane -p -t tour | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "no '$1' on the screen" >&2
  exit 1
}
# Waits for a text on the screen, then saves the screen.
capture() {
  attendre "$1"
  t capture-pane -p -t tour | sed -e 's/[[:space:]]*$//' >"$sortie/$2"
}
# One tmux server a session: a server being stopped may still hold its socket.
n=0
lancer() {
  n=$((n + 1))
  socket="spyorvex-captures-$$-$n"
  t new-session -d -s tour -x 80 -y 24 "env TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 $*; echo CAPTURE-END; sleep 60"
}
fin() { [ -z "$socket" ] || t kill-server 2>/dev/null || true; }

# The demo fills a base directory: a saved trace and two reports.
"$programme" demo --base "$travail/base" >/dev/null

cat >"$travail/vehicules.txt" <<'SCENARIO'
langue GB
entete "Garage Martin" "Workshop 2" "Diagnosis" ""
vehicule 3008 @P1234-THESAU opr=7
vin VF3MCYHZRKS123456
vehicule 208 @P1201-THESAU opr=8
SCENARIO
lancer "$programme" record --base "$travail/base" --screen terminal "$travail/vehicules.txt"
capture "previous vehicle" question.txt
t send-keys -t tour F1
capture "Customer" saisie.txt
t send-keys -t tour F9
# The program ends by itself: killed before, it would leave its trace to the
# next start as a crashed one.
attendre CAPTURE-END
fin

lancer "$programme" archive --base "$travail/base" --lang GB --screen terminal
capture "VF3MCYHZRKS123456" archive.txt
t send-keys -t tour F4
capture "Lines 1-" page.txt
fin

lancer "$programme" reports --base "$travail/base" --lang GB --screen terminal
capture "VF7AAAAAAAA000001" rapports.txt
fin
echo "captures written to $sortie"
