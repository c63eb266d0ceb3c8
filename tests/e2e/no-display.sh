#!/usr/bin/env bash
# Without any window system to reach, the game must say so and end with
# status 1, not run unseen on a driver that draws nowhere.
set -uo pipefail
game=$1 data=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -r "$data" "$run/Data"
fail=0
# name | environment
while IFS='|' read -r name env; do
  (cd "$run" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER $env \
    timeout -s KILL 20 "$game") >"$run/out" 2>"$run/err"
  status=$?
  if [ "$status" != 1 ] || ! grep -q '^Cannot open the window: .*\.$' "$run/err" || [ -s "$run/out" ]; then
    echo "FAILED: $name: status $status, console:"; cat "$run/out" "$run/err"; fail=1
  else
    echo "ok: $name: $(cat "$run/err")"
  fi
done <<'CASES'
no display set|
an X display that is not there|DISPLAY=:999
CASES
exit $fail
