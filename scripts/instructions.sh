#!/usr/bin/env bash
# Counts the instructions one design of a sweep costs, with callgrind, a
# figure that does not move with the load of a shared machine as times do.
#
#   ./scripts/instructions.sh [--cli PATH] [--points N] [--keep DIR] [KEY:FROM:TO ...]
#
# For each KEY:FROM:TO (by default vac:88:265 and vac_min:85:88) it runs
#   corvane-cli sweep KEY FROM TO STEP --jobs 1 --out FILE
# under `valgrind --tool=callgrind` twice: over N points (20,000 by default;
# STEP is (TO - FROM) / (N - 1)) and over the first point alone (TO = FROM).
# A design costs the difference of the two totals divided by N - 1: the
# program's start, its tables and the file's opening and closing are in both
# and drop out. --cli names the program (build/bin/corvane-cli by default),
# --keep leaves the callgrind files in DIR for callgrind_annotate.
set -euo pipefail

cli=build/bin/corvane-cli
points=20000
keep=""
ranges=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cli) cli="$2"; shift ;;
    --points) points="$2"; shift ;;
    --keep) keep="$2"; shift ;;
    -*) echo "instructions: unknown option $1" >&2; exit 2 ;;
    *) ranges+=("$1") ;;
  esac
  shift
done
[ ${#ranges[@]} -eq 0 ] && ranges=(vac:88:265 vac_min:85:88)
if ! [[ "$points" =~ ^[0-9]+$ ]] || [ "$points" -lt 2 ]; then
  echo "instructions: --points takes a whole number of at least 2, not \"$points\"" >&2
  exit 2
fi
if ! command -v valgrind >/dev/null; then
  echo "instructions: valgrind is missing (./scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ ! -x "$cli" ]; then
  echo "instructions: no program at $cli (build first, or name it with --cli)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$keep" ] && mkdir -p "$keep"

# The total of instructions of one run of the sweep; checks that the file
# holds the header and one row per point.
count() {
  local name=$1 key=$2 from=$3 to=$4 step=$5 rows=$6
  local out="$work/$name.callgrind"
  valgrind --tool=callgrind --callgrind-out-file="$out" -q \
    "$cli" sweep "$key" "$from" "$to" "$step" --jobs 1 --out "$work/$name.csv" >/dev/null 2>"$work/$name.err" ||
    true
  local lines
  lines=$(wc -l <"$work/$name.csv")
  if [ "$lines" -ne $((rows + 1)) ]; then
    echo "instructions: $key from $from to $to by $step gave $((lines - 1)) rows, not $rows" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  [ -n "$keep" ] && cp "$out" "$keep/"
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out"
}

printf '%-24s %10s %16s %16s %14s\n' "sweep" "points" "total" "first point" "per design"
for range in "${ranges[@]}"; do
  IFS=: read -r key from to <<<"$range"
  if [ -z "$key" ] || [ -z "$from" ] || [ -z "$to" ]; then
    echo "instructions: a range is KEY:FROM:TO, not \"$range\"" >&2
    exit 2
  fi
  step=$(python3 -c "import sys; print(repr((float(sys.argv[2]) - float(sys.argv[1])) / (int(sys.argv[3]) - 1)))" \
    "$from" "$to" "$points")
  total=$(count "$key-$points" "$key" "$from" "$to" "$step" "$points")
  first=$(count "$key-1" "$key" "$from" "$from" "$step" 1)
  per=$(((total - first + (points - 1) / 2) / (points - 1)))
  printf '%-24s %10d %16d %16d %14d\n' "$key $from..$to" "$points" "$total" "$first" "$per"
done
