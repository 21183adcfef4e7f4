#!/usr/bin/env bash
# `corvane --help` and `--version` answer on standard output and end before
# Qt starts: they work without any display. Without them the same program
# needs one, which shows that the answers came first, and says so in one line.
# Started with its windows, it has set its process up as they need.
#
#   answers_test.sh CORVANE VERSION
set -uo pipefail
corvane=$1
version=$2
ulimit -c 0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
failures=0

# expect STATUS FIRST_LINE_OF_STDOUT FIRST_LINE_OF_STDERR ARGS...
expect() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$corvane" "$@" 2>"$err")
  status=$?
  local got_out got_err
  got_out=$(head -n1 <<<"$out")
  got_err=$(head -n1 "$err")
  if [ "$status" != "$want_status" ] || [ "$got_out" != "$want_out" ] ||
    { [ "$want_err" != "*" ] && [ "$got_err" != "$want_err" ]; }; then
    echo "FAILED: corvane $*: status $status, stdout \"$got_out\", stderr \"$got_err\"" \
      "(wanted $want_status, \"$want_out\", \"$want_err\")"
    failures=$((failures + 1))
  fi
}

usage="usage: corvane [Qt options]"
expect 0 "$usage" "" --help
expect 0 "$usage" "" -h
expect 0 "corvane $version" "" --version
expect 0 "corvane $version" "" -V
# The first of them counts, wherever it stands among Qt's arguments.
expect 0 "corvane $version" "" -platform offscreen --version --help
expect 0 "$usage" "" -display :99 --help -V

# The whole help, and nothing else, on standard output.
out=$(env -u DISPLAY "$corvane" --help 2>/dev/null)
for line in "  -h, --help     print this help and exit" "  -V, --version  print the version and exit"; do
  grep -qxF -- "$line" <<<"$out" || { echo "FAILED: the help lacks \"$line\""; failures=$((failures + 1)); }
done

# An answer that cannot be written is an error.
if [ -w /dev/full ]; then
  env -u DISPLAY "$corvane" --version >/dev/full 2>"$err"
  status=$?
  if [ "$status" != 1 ] || [ "$(cat "$err")" != "corvane: cannot write to standard output" ]; then
    echo "FAILED: corvane --version >/dev/full: status $status, stderr \"$(cat "$err")\""
    failures=$((failures + 1))
  fi
fi

# Without an answer the program needs a display. Without one it says so in
# one line and exits 1: no variable set, a display that does not answer, the
# X platform asked for by name.
no_display="corvane: cannot open a display: set DISPLAY or use corvane-cli"
for setting in "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" \
  "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97" \
  "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"; do
  # shellcheck disable=SC2086
  out=$(env $setting timeout 30 "$corvane" 2>"$err")
  status=$?
  if [ "$status" != 1 ] || [ -n "$out" ] || [ "$(cat "$err")" != "$no_display" ]; then
    echo "FAILED: corvane with env $setting: status $status, stdout \"$out\", stderr \"$(cat "$err")\"" \
      "(wanted 1 and the one line \"$no_display\")"
    failures=$((failures + 1))
  fi
done

# The program as it starts its windows ignores SIGXFSZ, so that a save past
# a file-size limit fails with its reason instead of killing the program
# with the unsaved design (SigIgn in /proc: bit n-1 for signal n). Its
# settings and state go to a scratch home.
home=$(mktemp -d)
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home" "$corvane" >/dev/null 2>"$err" &
pid=$!
ignored=""
for _ in $(seq 100); do
  mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
  [ -z "$mask" ] && break
  if (((0x$mask >> 24) & 1)); then
    ignored=yes
    break
  fi
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$home"
if [ -z "$ignored" ]; then
  echo "FAILED: corvane with its windows does not ignore SIGXFSZ (stderr \"$(head -n1 "$err")\")"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "all answers as expected"
[ "$failures" = 0 ]
