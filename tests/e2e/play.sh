#!/usr/bin/env bash
# Plays a short game in Xvfb (800x600 at 16 bits): clicks the first menu
# button, throws a few snowballs, checks on a screenshot that the play screen
# shows its panels and ten lives, goes back to the menu with Esc, checks the
# menu buttons, then closes the window and expects a clean end (exit status 0,
# nothing on the console).
set -uo pipefail
game=$1 data=$2 out=$3
mkdir -p "$out"
run=$(mktemp -d)
cp -r "$data" "$run/Data"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x16 -nolisten tcp >"$out/xvfb-play.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$run"; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$run" && exec timeout -s KILL 60 "$game") >"$out/play.out" 2>"$out/play.err" &
game_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no game window appeared"; cat "$out/play.err"; exit 1; }
sleep 1.5

fail=0
check() { # description condition
  if awk "BEGIN { exit !($2) }"; then echo "ok: $1"; else echo "FAILED: $1 ($2)"; fail=1; fi
}
# The surface (640x480) is stretched over the 800x600 screen: factor 1.25.
# Share of a rectangle's pixels (surface coordinates) that pass an fx test.
share() { # png x y w h test
  convert "$1" -crop "$(($4 * 5 / 4))x$(($5 * 5 / 4))+$(($2 * 5 / 4))+$(($3 * 5 / 4))" \
    -fx "$6 ? 1 : 0" -format '%[fx:mean]' info:
}
click() { # surface x y
  xdotool mousemove "$(($1 * 5 / 4))" "$(($2 * 5 / 4))"
  sleep 0.2
  xdotool click 1
  sleep 0.2
}

# The first menu button (surface 380-579 x 300-349): a new game. The figures
# start below the scene and walk up into their rows.
click 480 325
sleep 2
# A few throws at the scene. The pointer then moves away from the last aim
# point, so that the screenshot shows that ball in flight beside it.
click 200 250
click 320 200
xdotool mousemove 562 350 click 1 mousemove 400 500
sleep 0.03
import -window root "$out/play.png" || { echo "screenshot failed"; exit 1; }

red='(r > 0.6 && g < 0.35 && b < 0.35)'
# Ten hearts from x 452 to 592 on the lives panel; none without a game.
check "ten red life icons in play" "$(share "$out/play.png" 452 39 140 33 "$red") > 0.25"
check "the score panel's field is white" "$(share "$out/play.png" 60 45 100 25 '(r > 0.85 && g > 0.85 && b > 0.85)') > 0.4"
# The menu buttons (white with a blue border) are gone.
check "no menu button in play" "$(share "$out/play.png" 385 305 190 40 '(r > 0.9 && g > 0.9 && b > 0.9)') < 0.5"

# Esc: back to the menu, whose buttons stand on the title picture again.
xdotool key Escape
sleep 0.5
import -window root "$out/back-to-menu.png" || { echo "screenshot failed"; exit 1; }
check "the first menu button is back" "$(share "$out/back-to-menu.png" 385 305 190 40 '(r > 0.8 && g > 0.8 && b > 0.8)') > 0.6"
check "no life icons on the menu" "$(share "$out/back-to-menu.png" 452 39 140 33 "$red") < 0.1"

xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --window "$window" alt+F4
status=timeout
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; status=$?; break; fi
  sleep 0.1
done
check "the game ends with status 0 on close (got $status)" "\"$status\" == \"0\""
if [ -s "$out/play.err" ] || [ -s "$out/play.out" ]; then
  echo "FAILED: the game wrote to the console:"; cat "$out/play.out" "$out/play.err"; fail=1
fi
exit $fail
