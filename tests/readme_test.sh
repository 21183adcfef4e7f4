#!/usr/bin/env bash
# The README as a designer reads it: what Corvane computes and what it does
# not, then getting started in the windows and on the command line, before
# any developer material; no claim that a transformer can be wound from it;
# the figures of its walk are the program's; the command-line walk runs as
# written; its table of shortcuts has every shortcut the help window lists.
#
#   readme_test.sh SOURCE_FOLDER CORVANE_CLI
set -uo pipefail
source_dir=$1
cli=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
readme=$source_dir/README.md
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The order of the headings.
headings=$(grep -nE '^#{1,2} ' "$readme")
# The line of the heading that is exactly $1 (a heading run together with
# another, as a merge may leave it, is none).
line_of() { awk -v h="$1" '{ n = $0; sub(/:.*/, "", n); t = $0; sub(/^[0-9]+:/, "", t); if (t == h) { print n; exit } }' <<<"$headings"; }
previous=0
for heading in "## What Corvane computes" "## What Corvane does not compute" \
  "## Getting started in the windows" "## Getting started on the command line" "# For developers"; do
  at=$(line_of "$heading")
  if [ -z "$at" ]; then
    fail "the README has no heading \"$heading\""
  elif [ "$at" -le "$previous" ]; then
    fail "\"$heading\" stands before the heading it should follow"
  else
    previous=$at
  fi
done
first=$(grep -m1 -E '^## ' "$readme")
[ "$first" = "## What Corvane computes" ] || fail "the README's first section is \"$first\", not what Corvane computes"
# Everything about building stands after "# For developers".
developers=$(line_of "# For developers")
for developer in "## Layout" "## Hardening" "## Building and testing" "## Recorded outputs"; do
  at=$(line_of "$developer")
  [ -n "$at" ] && [ -n "$developers" ] && [ "$at" -lt "$developers" ] && fail "\"$developer\" stands before \"# For developers\""
done
# The limitations name the page-4 method, the wire tables and the losses left out.
limits=$(sed -n '/^## What Corvane does not compute/,/^## Getting started in the windows/p' "$readme")
for part in "conduction losses only" "no core loss" "no AC" "wire tables" "not a construction sheet a winder can work from" \
  "transformer construction sheet leaves"; do
  grep -qF -- "$part" <<<"$limits" || fail "the limitations do not say \"$part\""
done
# No claim that a transformer can be wound from it.
while IFS= read -r claim; do
  fail "the README claims: $claim"
done < <(grep -niE 'wind (a|the) (real )?transformer from|can be wound from|for the winding shop' "$readme")

# The figures of the walk in the windows, as the program gives them.
walk=$(sed -n '/^## Getting started in the windows/,/^## Getting started on the command line/p' "$readme")
json() { "$cli" design --set vo_rated=19 --set po_rated=65 "$@" --format json; }
value() { sed -n "s/.*\"$1\": {\"text\": \"\\([^\"]*\\)\".*/\\1/p" | head -n1; }
check_figures() {
  local design=$1
  shift
  for pair in "$@"; do
    local key=${pair%%=*} want=${pair#*=} got
    got=$(value "$key" <<<"$design")
    [ "$got" = "$want" ] || fail "the program gives $key \"$got\", the README's walk \"$want\""
    grep -qF -- "$want" <<<"$walk" || fail "the README's walk does not show $key $want"
  done
}
check_figures "$(json)" vs_min_rated=90.61 io_rated=3.421053 n_min=2.53 n_max=7.8 lpri=0.22 npri=33 nsec=8 \
  naux=7 lg=0.50 delta_b=0.13 r_pri=0.97
check_figures "$(json --set pri_awg=27)" r_pri=0.47 p_mosfet=5.90 p_pri_wire=1.73 total_loss=9.3
check_figures "$(json --set pri_awg=27 --set vac=230)" total_loss=5.31

# The command-line walk, line by line, in a folder of its own.
block=$(sed -n '/^## Getting started on the command line/,/^## /p' "$readme" | grep -E '^    corvane-cli ')
[ -n "$block" ] || fail "the command-line walk has no commands"
while IFS= read -r command; do
  command=${command#    }
  comment=$(sed -n 's/.*# *\([^ ]*\) *$/\1/p' <<<"$command")
  command=${command%%#*}
  if [[ "$command" == *"| jq"* ]] && ! command -v jq >/dev/null; then
    command=${command%%|*}
  fi
  out=$(cd "$scratch" && PATH="$(dirname "$cli"):$PATH" bash -c "set -o pipefail; $command" 2>&1)
  status=$?
  [ "$status" = 0 ] || fail "\"$command\" exits $status: $out"
  if [ -n "$comment" ] && [[ "$command" == *"| jq"* ]]; then
    [ "$out" = "$comment" ] || fail "\"$command\" prints \"$out\", the README says $comment"
  fi
done <<<"$block"

# Every shortcut of the help window has its row in the README's table.
for keys in $(grep -oE '^ *\{"[A-Za-z0-9+]+", "every' "$source_dir/qt/help_window.h" | sed 's/^ *{"\([^"]*\)".*/\1/'); do
  grep -q "^| $keys |" "$readme" || fail "the README's table of shortcuts has no row for $keys"
done

[ "$failures" = 0 ] && echo "the README reads as a designer needs it"
[ "$failures" = 0 ]
