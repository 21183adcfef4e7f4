#!/usr/bin/env bash
# Builds Corvane's Debian package, checks it with lintian and its desktop
# files with their validators, installs it with dpkg, starts the installed
# `corvane` under a virtual X server and checks that the main window
# "Tamo-Corvane" appears and that Flyback(&N) opens the wizard's first page
# "Tamo-Flyback_Step1". Removes the package at the end, also when a check
# fails. Uses sudo when not run as root.
#
#   ./scripts/package-smoke.sh
#
# The program runs inside a session bus of its own (dbus-run-session), so Qt
# never starts one with dbus-launch; every process the check starts is ended
# with a bounded wait, and any that outlives its parent is found by a mark in
# its environment and ended at the end.
set -euo pipefail
self=$(readlink -f "$0")

# Every wait is bounded by this many seconds.
wait_s=${CORVANE_SMOKE_TIMEOUT:-30}

# The checks under the virtual X server: `package-smoke.sh --under-x LOG`.
if [ "${1:-}" = "--under-x" ]; then
  trace=$2
  fail() { echo "package-smoke: $*" >&2; exit 1; }
  # The picture is read from the folder of the real executable; strace shows
  # where it was found.
  # The program (and strace with it) runs in a process group of its own, so
  # that one signal reaches both and whatever they start without a new group.
  set -m
  if strace -f -qq -e trace=openat -o "$trace" true 2>/dev/null; then
    strace -f -qq -e trace=openat -o "$trace" corvane &
  else
    echo "package-smoke: strace cannot trace here; not checking where 1.bmp is read from" >&2
    : >"$trace"
    corvane &
  fi
  pid=$!
  set +m
  stop() {
    [ -n "$pid" ] || return 0
    # The whole group politely, then by force after a bounded wait; strace
    # ends when its tracees have gone, and never waits on a process of
    # another group.
    kill -TERM -- "-$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
      pgrep -g "$pid" -r R,S,D,T,t,I >/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  }
  trap stop EXIT

  main=$(timeout "$wait_s" xdotool search --sync --onlyvisible --name '^Tamo-Corvane$' | head -n1) ||
    fail "the main window \"Tamo-Corvane\" did not appear within ${wait_s}s"
  echo "package-smoke: main window \"$(xdotool getwindowname "$main")\" is shown"

  # No window manager runs: give the main window the keyboard focus, then
  # open Transformer Design(&Y) and choose Flyback(&N) with the access keys.
  page=""
  for _ in 1 2 3; do
    timeout "$wait_s" xdotool windowfocus --sync "$main" || fail "could not focus the main window"
    xdotool key --delay 100 alt+y
    sleep 0.5
    xdotool key n
    if page=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tamo-Flyback_Step1$' | head -n1); then
      break
    fi
    xdotool key Escape Escape || true
    page=""
  done
  [ -n "$page" ] || fail "the flyback wizard's first page \"Tamo-Flyback_Step1\" did not open"
  echo "package-smoke: wizard page \"$(xdotool getwindowname "$page")\" is shown"

  # Exactly one window is visible: the main window was hidden.
  if xdotool search --onlyvisible --name '^Tamo-Corvane$' >/dev/null; then
    fail "the main window is still visible beside the first page"
  fi
  kill -0 "$pid" 2>/dev/null || fail "corvane ended on its own"
  stop

  # The first page loaded its picture from the program's private folder.
  if [ -s "$trace" ] && ! grep -qE 'openat\(.*"/usr/lib/corvane/1\.bmp", O_RDONLY[^)]*\) = [0-9]+' "$trace"; then
    grep '1\.bmp' "$trace" >&2 || true
    fail "the first page did not read /usr/lib/corvane/1.bmp"
  fi
  echo "package-smoke: the first page read /usr/lib/corvane/1.bmp"
  exit 0
fi

cd "$(dirname "$0")/.."
./scripts/install-deps.sh dpkg-dev file procps xdotool strace desktop-file-utils appstream lintian \
  dbus-daemon shared-mime-info
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# One package check at a time on a machine: they install and remove the same
# package. The program's run does not inherit the lock.
lock=/run/lock
[ -w "$lock" ] || lock=${TMPDIR:-/tmp}
exec 9>>"$lock/corvane-package-smoke.lock"
flock -w $((wait_s * 20)) 9 || { echo "package-smoke: another package check holds $lock/corvane-package-smoke.lock" >&2; exit 1; }

deb=$(./scripts/package.sh)
echo "package-smoke: built $deb"

# Every process of the program's run carries this mark in its environment,
# also those that leave their parent or their process group.
mark="CORVANE_PACKAGE_SMOKE=$$.$(date +%s%N)"
marked() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    # A process may end while it is read, and a few are not readable at all.
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "$mark"; then echo "$pid"; fi
  done
}
# Ends what is left of the run, each by its id: first politely, then by
# force after a bounded wait.
end_run() {
  local left
  left=$(marked)
  [ -n "$left" ] || return 0
  echo "package-smoke: ending what the run left behind:" >&2
  # shellcheck disable=SC2086
  ps -o pid=,args= -p "$(echo $left | tr ' ' ,)" >&2 || true
  # shellcheck disable=SC2086
  kill -TERM $left 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    [ -n "$(marked)" ] || return 0
    sleep 0.1
  done
  # shellcheck disable=SC2046
  kill -KILL $(marked) 2>/dev/null || true
}

work=$(mktemp -d)
cleanup() {
  status=$?
  end_run
  if dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q "installed"; then
    $sudo dpkg --purge corvane >/dev/null || status=1
    echo "package-smoke: removed the package"
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

# The package as Debian's checker sees it: no error and no warning.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "package-smoke: lintian reports no error and no warning"

# The desktop entry and the AppStream description, as packaged.
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop
appstreamcli validate-tree --no-net "$work/root"

# Install; fetch the dependencies that dpkg does not find.
if ! $sudo dpkg -i "$deb"; then
  $sudo apt-get install -f -y -q --no-install-recommends
fi
dpkg-query -W -f='${Status}\n' corvane | grep -q "install ok installed"
[ "$(readlink -f /usr/bin/corvane)" = /usr/lib/corvane/corvane ] ||
  { echo "package-smoke: /usr/bin/corvane does not lead to /usr/lib/corvane/corvane" >&2; exit 1; }
if dpkg -L corvane | grep -q '^/usr/lib/corvane/corvane-cli$'; then
  [ "$(readlink -f /usr/bin/corvane-cli)" = /usr/lib/corvane/corvane-cli ]
  man -w corvane-cli >/dev/null
fi
man -w corvane >/dev/null
# Design files are known to the desktop: the shared MIME database, updated by
# the package's trigger, names their media type for *.corvane.
grep -qxF 'application/x-corvane-design:*.corvane' <(cut -d: -f2- /usr/share/mime/globs2) ||
  { echo "package-smoke: the MIME database does not know *.corvane" >&2; exit 1; }
entry=$(dpkg -L corvane | grep '^/usr/share/applications/.*\.desktop$' || true)
[ -n "$entry" ] && grep -q '^MimeType=application/x-corvane-design;' "$entry" ||
  { echo "package-smoke: the desktop entry does not open design files" >&2; exit 1; }
echo "package-smoke: *.corvane is application/x-corvane-design and opens with corvane"
[ "$(env -u DISPLAY /usr/bin/corvane --version)" = "corvane $(dpkg-query -W -f='${Version}' corvane | sed 's/-[^-]*$//')" ] ||
  { echo "package-smoke: the installed corvane --version does not name the package's version" >&2; exit 1; }

# The Python module, from the system's Python (not another one first on
# PATH), in a folder away from the build.
if dpkg -L corvane | grep -q '^/usr/lib/python3/dist-packages/corvane/__init__.py$'; then
  loss=$(cd "$work" && env -u PYTHONPATH PATH=/usr/bin:/bin \
    python3 -c "import corvane; print(corvane.design().values['total_loss'])") ||
    { echo "package-smoke: the installed Python module does not import and walk" >&2; exit 1; }
  [ "$loss" = 7.56 ] || { echo "package-smoke: corvane.design() gave a total loss of $loss, not 7.56" >&2; exit 1; }
  if (cd "$work" && env -u PYTHONPATH PATH=/usr/bin:/bin python3 -c "import numpy" 2>/dev/null); then
    (cd "$work" && env -u PYTHONPATH PATH=/usr/bin:/bin python3 -c \
      "import corvane; r = corvane.sweep({'vac': (88, 264, 8)}); assert len(r) == 23 and r['complete'].all()") ||
      { echo "package-smoke: the installed Python module does not sweep" >&2; exit 1; }
  fi
  (cd "$work" && env -u PYTHONPATH PATH=/usr/bin:/bin python3 -c \
    "import corvane; corvane.design().report('sheet.pdf')") && [ -s "$work/sheet.pdf" ] ||
    { echo "package-smoke: the installed Python module writes no PDF build sheet" >&2; exit 1; }
  (cd "$work" && env -u PYTHONPATH PATH=/usr/bin:/bin python3 -c "
import corvane
a = corvane.design(core='ETD 29/16/10', material='N87').analysis
assert a.core == 'ETD 29/16/10' and a.material == 'N87' and a.values['p_core'] > 0, a
assert 'N87' in [m['name'] for m in corvane.materials()] and corvane.cores('etd')") ||
    { echo "package-smoke: the installed Python module does not list the catalogue or analyse a design on its parts" >&2; exit 1; }
  echo "package-smoke: the installed Python module imports, walks, sweeps, lists the catalogue, analyses and writes the build sheet"
fi

# Start the installed program from a folder without any picture in it, in a
# session bus of its own under a virtual X server.
cd "$work"
mkdir -m 700 "$work/runtime"
status=0
env "$mark" XDG_RUNTIME_DIR="$work/runtime" PATH="/usr/bin:$PATH" timeout $((wait_s * 6)) \
  dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$self" --under-x "$work/trace.log" 9>&- ||
  status=$?
end_run
[ "$status" -eq 0 ] || exit "$status"
echo "package-smoke: the installed corvane starts and opens the flyback wizard"
