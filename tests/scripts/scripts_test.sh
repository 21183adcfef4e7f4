#!/usr/bin/env bash
# The scripts' choices, run with stand-ins for the tools they call (dpkg-query,
# cmake, ctest, cpack, xvfb-run, nproc) that record their arguments, so that
# nothing is installed or built:
#  - start.sh installs only what building and running need, no test tool;
#  - every script builds and tests with CORVANE_JOBS jobs, else as many as
#    nproc gives, and refuses a CORVANE_JOBS that is not a count;
#  - no script asks nproc itself.
#
#   scripts_test.sh SOURCE_FOLDER
set -uo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The stand-ins: each writes "name args..." to the log and succeeds; apt-get
# and sudo among them, so that nothing is ever installed.
stubs=$scratch/bin
log=$scratch/log
mkdir -p "$stubs"
for tool in cmake ctest cpack apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$log" >"$stubs/$tool"
done
# cpack leaves a package behind, as the real one does.
printf '#!/bin/sh\necho "cpack $*" >>"%s"\ntouch corvane_0_amd64.deb\n' "$log" >"$stubs/cpack"
# xvfb-run runs the command after its own options.
cat >"$stubs/xvfb-run" <<STUB
#!/bin/sh
echo "xvfb-run \$*" >>"$log"
while [ \$# -gt 0 ]; do case "\$1" in -a) shift ;; -s) shift 2 ;; *) break ;; esac; done
exec "\$@"
STUB
# Every package counts as installed; each one asked about is noted.
printf '#!/bin/sh\necho "dpkg-query $*" >>"%s"\necho "install ok installed"\n' "$log" >"$stubs/dpkg-query"
printf '#!/bin/sh\necho 7\n' >"$stubs/nproc"
# The program start.sh starts at the end.
mkdir -p "$scratch/build/bin"
printf '#!/bin/sh\necho "corvane $*" >>"%s"\n' "$log" >"$scratch/build/bin/corvane"
chmod +x "$stubs"/* "$scratch/build/bin/corvane"

# run SCRIPT [VAR=VALUE...]: the script with the stand-ins first on PATH;
# its log afterwards in $log. The caller's own CORVANE_JOBS is taken out, so
# that a run without the setting is one without it whatever the environment.
run() {
  local script=$1
  shift
  : >"$log"
  env -u CORVANE_JOBS PATH="$stubs:$PATH" CORVANE_BUILD_DIR="$scratch/build" CORVANE_ASAN_BUILD_DIR="$scratch/build" \
    CORVANE_PACKAGE_BUILD_DIR="$scratch/build" "$@" "$source_dir/scripts/$script" >"$scratch/out" 2>&1
}

# What start.sh asks dpkg about: building and running, nothing for tests.
run start.sh
status=$?
[ "$status" = 0 ] || fail "start.sh: status $status: $(cat "$scratch/out")"
asked=$(sed -n 's/^dpkg-query -W -f=${Status} //p' "$log")
for needed in cmake g++ qt6-base-dev qt6-qpa-plugins nlohmann-json3-dev libcli11-dev fonts-arphic-uming; do
  grep -qx -- "$needed" <<<"$asked" || fail "start.sh does not install $needed"
done
for test_only in chromium poppler-utils openbox googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb; do
  grep -qx -- "$test_only" <<<"$asked" && fail "start.sh installs $test_only, which only the tests need"
done
grep -q "^corvane" "$log" || fail "start.sh did not start the program"
# A new build folder is configured without the tests, whose tools it lacks.
grep -q '^cmake -S .*-DCORVANE_BUILD_TESTS=OFF' "$log" || fail "start.sh configures a new build folder with the tests"
# The full list has the test tools.
full=$(env -u CORVANE_JOBS PATH="$stubs:$PATH" "$source_dir/scripts/install-deps.sh" --print)
for test_only in chromium poppler-utils openbox libgtest-dev xvfb; do
  grep -qx -- "$test_only" <<<"$full" || fail "install-deps.sh does not install $test_only for the tests"
done

# The jobs of every build and test step: CORVANE_JOBS, else nproc's count.
for script in start.sh test.sh sanitize.sh package.sh; do
  for setting in "CORVANE_JOBS=3:3" ":7"; do
    jobs_set=${setting%%:*}
    want=${setting##*:}
    if [ -n "$jobs_set" ]; then run "$script" "$jobs_set"; else run "$script"; fi
    status=$?
    [ "$status" = 0 ] || fail "$script ${jobs_set:-without CORVANE_JOBS}: status $status: $(cat "$scratch/out")"
    steps=$(grep -E '^(cmake --build|ctest)' "$log")
    [ -n "$steps" ] || fail "$script ran no build"
    while IFS= read -r step; do
      [[ "$step" == *" -j $want"* ]] || fail "$script ${jobs_set:-without CORVANE_JOBS}: \"$step\" does not use $want jobs"
    done <<<"$steps"
  done
done
grep -q '^ctest' <<<"$(run test.sh CORVANE_JOBS=3; cat "$log")" || fail "test.sh ran no tests"

# A count it cannot use is refused in one line, before anything runs.
for bad in 0 abc -2 "4 5"; do
  run test.sh CORVANE_JOBS="$bad"
  status=$?
  if [ "$status" != 2 ] || [ -s "$log" ] || [ "$(wc -l <"$scratch/out")" != 1 ]; then
    fail "test.sh with CORVANE_JOBS=\"$bad\": status $status, output \"$(cat "$scratch/out")\""
  fi
done

# Only jobs.sh asks for the number of CPUs.
while IFS= read -r line; do
  fail "$line asks nproc itself instead of taking \$jobs from scripts/jobs.sh"
done < <(grep -n 'nproc' "$source_dir"/scripts/*.sh | grep -v '^[^:]*/jobs\.sh:')

[ "$failures" = 0 ] && echo "the scripts install and build as expected"
[ "$failures" = 0 ]
