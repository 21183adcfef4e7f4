#!/usr/bin/env bash
# The manual pages as built: man reads them without a warning (as lintian
# does), and each has an entry for every option and command the program's
# own help lists, so a new option cannot go undocumented.
#
#   manuals_test.sh MANUAL_FOLDER SOURCE_FOLDER CORVANE CORVANE_CLI
set -uo pipefail
pages=$1
sources=$2
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

check() {
  local program=$1 binary=$2 page="$pages/$1.1.gz" source="$sources/$1.1.scd"
  [ -s "$page" ] || { fail "$page is missing"; return; }
  gzip -t "$page" || fail "$page is no gzip file"
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  local text
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  grep -q "^NAME" <<<"$text" || fail "$page has no NAME section"
  # The options and the commands of the help's usage lines.
  local help words word
  help=$(env -u DISPLAY "$binary" --help)
  words=$(grep -oE -- '(^|[ [|])--?[A-Za-z][A-Za-z-]*' <<<"$help" | sed 's/^[ [|]//' | sort -u)
  words+=$'\n'$(sed -nE "s/^(usage:)? +$program ([a-z]+).*/\\2/p" <<<"$help" | sort -u)
  for word in $words; do
    # An entry of its own: a line that begins with it in bold, such as
    # "*--out* _FILE.csv_" or "*-h*, *--help*".
    grep -qE -- "^(\*-[A-Za-z]\*, )?\*$word\*" "$source" ||
      fail "$source has no entry for $word, which '$program --help' lists"
  done
}

check corvane "$3"
check corvane-cli "$4"
[ "$failures" = 0 ] && echo "both manuals are readable and complete"
[ "$failures" = 0 ]
