#!/usr/bin/env bash
# Starts the game in Xvfb (800x600 at 16 bits), takes a screenshot after
# start-up, checks that the title screen shows the two menu buttons and the
# best-score table where the game puts them, then closes the window and
# expects a clean end (exit status 0).
set -uo pipefail
game=$1 data=$2 out=$3
mkdir -p "$out"
run=$(mktemp -d)
cp -r "$data" "$run/Data"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x16 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill -9 "$xvfb" 2>/dev/null; rm -rf "$run"; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$run" && exec timeout -s KILL 60 "$game") >"$out/game.out" 2>"$out/game.err" &
game_pid=$!

# Wait for the game's window, then let a few frames pass.
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no game window appeared"; cat "$out/game.err"; exit 1; }
sleep 2
import -window root "$out/title.png" || { echo "screenshot failed"; exit 1; }

fail=0
# The surface (640x480) is stretched over the 800x600 screen: factor 1.25.
# Mean brightness of a screen rectangle given in surface pixels, 0..1.
mean() { # x y w h
  convert "$out/title.png" -crop "$(($3 * 5 / 4))x$(($4 * 5 / 4))+$(($1 * 5 / 4))+$(($2 * 5 / 4))" \
    -colorspace gray -format '%[fx:mean]' info:
}
# Share of a rectangle's pixels that are strongly blue (the buttons' border).
bluish() { # x y w h
  convert "$out/title.png" -crop "$(($3 * 5 / 4))x$(($4 * 5 / 4))+$(($1 * 5 / 4))+$(($2 * 5 / 4))" \
    -fx '(b > r + 0.15 && b > g + 0.05) ? 1 : 0' -format '%[fx:mean]' info:
}
check() { # description condition
  if awk "BEGIN { exit !($2) }"; then echo "ok: $1"; else echo "FAILED: $1 ($2)"; fail=1; fi
}

whole=$(mean 0 0 640 480)
button1=$(mean 385 305 190 40)
button2=$(mean 385 365 190 40)
border1=$(bluish 380 300 200 50)
border2=$(bluish 380 360 200 50)
table=$(mean 385 46 215 165)
check "the screen is not blank" "$whole > 0.05"
check "the first menu button is white" "$button1 > 0.6"
check "the second menu button is white" "$button2 > 0.6"
check "the first button has a blue border" "$border1 > 0.03"
check "the second button has a blue border" "$border2 > 0.03"
check "the best-score table stands on a pale panel" "$table > 0.55"

# Dark text over the pale panel: the table's rows are there.
dark=$(convert "$out/title.png" -crop 269x206+481+57 -colorspace gray -fx 'p < 0.3 ? 1 : 0' -format '%[fx:mean]' info:)
check "the best-score table has text" "$dark > 0.01"

# The window system's close command ends the game cleanly.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --window "$window" alt+F4
status=timeout
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; status=$?; break; fi
  sleep 0.1
done
check "the game ends with status 0 on close (got $status)" "\"$status\" == \"0\""
if [ -s "$out/game.err" ] || [ -s "$out/game.out" ]; then
  echo "FAILED: the game wrote to the console:"; cat "$out/game.out" "$out/game.err"; fail=1
fi
exit $fail
