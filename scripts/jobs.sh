# The number of jobs every script builds, tests and fuzzes with, sourced by
# the scripts: CORVANE_JOBS, else the number of CPUs this process may use.
# A 2-core machine, or one that others share, sets CORVANE_JOBS=2.
#
#   . "$(dirname "$0")/jobs.sh"    # then: cmake --build ... -j "$jobs"
jobs=${CORVANE_JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "CORVANE_JOBS must be a whole number of jobs above 0, not \"$jobs\"" >&2
  exit 2
fi
