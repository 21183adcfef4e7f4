#!/usr/bin/env bash
# Formats every C++ source of the checkout with clang-format 14 and the
# project's .clang-format. With --check it changes nothing and fails, naming
# each file, when any source differs from its formatted form.
#
#   ./scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh clang-format-14 >&2

# The same version everywhere: another one formats some lines differently.
format=clang-format-14
"$format" --version | grep -q ' version 14\.' ||
  { echo "format: $format is not clang-format 14" >&2; exit 1; }

# Every C++ source git knows of, tracked or new, that exists.
mapfile -t sources < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
  xargs -0 -r ls -1d 2>/dev/null | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "format: no C++ sources found" >&2; exit 1; }

if [ "$check" -eq 0 ]; then
  "$format" -i --style=file "${sources[@]}"
  echo "format: ${#sources[@]} files formatted"
  exit 0
fi
differing=()
for f in "${sources[@]}"; do
  if ! "$format" --style=file "$f" | cmp -s - "$f"; then differing+=("$f"); fi
done
if [ ${#differing[@]} -gt 0 ]; then
  echo "format: ${#differing[@]} of ${#sources[@]} files differ from clang-format 14's form" \
    "(./scripts/format.sh formats them):" >&2
  printf '  %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "format: all ${#sources[@]} files are formatted"
