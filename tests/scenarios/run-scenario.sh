#!/usr/bin/env bash
# Runs one scenario script in a fresh copy of the run directory and compares
# its output with the expected file beside it.
#
# Lines of the script that begin with "#!" are shell commands run in that
# directory first (to remove or replace data files). In the output the
# directory's path reads as $DIR. The runner's exit status must be the N of a
# final "exit N" line, or 0 without one.
set -euo pipefail
runner=$1 data=$2 script=$3
expected=${script%.scn}.expected

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r "$data" "$dir/Data"
(cd "$dir" && { grep '^#!' "$script" || true; } | sed 's/^#! *//' | bash -e)

status=0
(cd "$dir" && "$runner" "$script") >"$dir/out" 2>"$dir/err" || status=$?
sed -i "s|$dir|\$DIR|g" "$dir/out"

want_status=0
last=$(tail -n 1 "$dir/out" || true)
if [[ $last =~ ^exit\ ([0-9]+)$ ]]; then want_status=${BASH_REMATCH[1]}; fi

if ! diff -u "$expected" "$dir/out"; then
  echo "scenario $(basename "$script"): output differs (stderr follows)"; cat "$dir/err"; exit 1
fi
if [ "$status" -ne "$want_status" ]; then
  echo "scenario $(basename "$script"): exit status $status, expected $want_status"; cat "$dir/err"; exit 1
fi
