#!/usr/bin/env bash
# After the tests: their temporary folder holds nothing. Names what a test
# left behind, at most 20 entries.
#
#   temp_folder_check.sh FOLDER
set -uo pipefail
folder=$1
[ -d "$folder" ] || { echo "FAILED: $folder is missing"; exit 1; }
left=$(find "$folder" -mindepth 1 -maxdepth 2 | sed "s|^$folder/||" | sort)
if [ -n "$left" ]; then
  echo "FAILED: the tests left $(find "$folder" -mindepth 1 -maxdepth 1 | wc -l) entries in $folder:"
  head -n 20 <<<"$left"
  exit 1
fi
echo "the tests left nothing in $folder"
