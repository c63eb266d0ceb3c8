# Shared steps of the end-to-end tests: a private Xvfb (800x600 at 16 bits),
# the game started in a scratch copy of its run directory, screenshot checks
# in surface pixels, and the clean end on the window's close.
#
# Use: source it, then e2e_start GAME DATA OUT NAME; the caller's checks; then
# e2e_close_and_finish (which exits with the test's status). A start that
# fails prints what the server and the game showed.

e2e_fail=0

e2e_start() { # game data out name
  e2e_out=$3 e2e_name=$4
  mkdir -p "$e2e_out"
  e2e_run=$(mktemp -d)
  cp -r "$2" "$e2e_run/Data"
  e2e_xvfb="" e2e_game=""
  trap 'e2e_stop; rm -rf "$e2e_run"' EXIT
  # A server that dies or that the game cannot reach on a loaded machine is
  # the machine's trouble more often than the game's: a failed start is
  # reported with what it showed and tried again, up to three times.
  local attempt
  for attempt in 1 2 3; do
    if e2e_start_xvfb && e2e_start_game "$1"; then return 0; fi
    echo "start $attempt failed:"; e2e_diagnose
    e2e_stop
  done
  exit 1
}

e2e_start_xvfb() {
  # Xvfb picks a free display itself and writes its number to fd 3 once it
  # accepts connections.
  rm -f "$e2e_run/display"
  exec 3>"$e2e_run/display"
  Xvfb -displayfd 3 -screen 0 800x600x16 -nolisten tcp >"$e2e_out/xvfb-$e2e_name.log" 2>&1 &
  e2e_xvfb=$!
  exec 3>&-
  local _
  for _ in $(seq 200); do
    [ -s "$e2e_run/display" ] && break
    kill -0 "$e2e_xvfb" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -s "$e2e_run/display" ] || return 1
  export DISPLAY=:$(head -n 1 "$e2e_run/display")
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

e2e_start_game() { # game
  (cd "$e2e_run" && exec timeout -s KILL 60 "$1") >"$e2e_out/$e2e_name.out" 2>"$e2e_out/$e2e_name.err" &
  e2e_game=$!
  e2e_window=""
  local _
  for _ in $(seq 200); do
    e2e_window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -n 1)
    [ -n "$e2e_window" ] && return 0
    kill -0 "$e2e_game" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# What a failed start leaves to go on: the server's state and log, the
# game's state and console.
e2e_diagnose() {
  echo "  DISPLAY=${DISPLAY:-}"
  if [ -n "$e2e_xvfb" ] && kill -0 "$e2e_xvfb" 2>/dev/null; then
    if xdpyinfo >/dev/null 2>&1; then echo "  Xvfb runs and answers"
    else echo "  Xvfb runs but does not answer"; fi
  else
    echo "  Xvfb is not running"
  fi
  sed 's/^/  xvfb: /' "$e2e_out/xvfb-$e2e_name.log" 2>/dev/null | tail -n 20
  if [ -n "$e2e_game" ]; then
    if kill -0 "$e2e_game" 2>/dev/null; then echo "  the game runs, with no window"
    else wait "$e2e_game"; echo "  the game ended with status $?"; fi
    sed 's/^/  game: /' "$e2e_out/$e2e_name.out" "$e2e_out/$e2e_name.err" 2>/dev/null
  fi
}

e2e_stop() {
  # The game runs under timeout: the game first, then timeout itself.
  [ -n "$e2e_game" ] && pkill -9 -P "$e2e_game" 2>/dev/null
  [ -n "$e2e_game" ] && kill -9 "$e2e_game" 2>/dev/null
  [ -n "$e2e_xvfb" ] && kill -9 "$e2e_xvfb" 2>/dev/null
  [ -n "$e2e_game" ] && wait "$e2e_game" 2>/dev/null
  [ -n "$e2e_xvfb" ] && wait "$e2e_xvfb" 2>/dev/null
  e2e_game="" e2e_xvfb=""
}

check() { # description condition
  if awk "BEGIN { exit !($2) }"; then echo "ok: $1"; else echo "FAILED: $1 ($2)"; e2e_fail=1; fi
}

screenshot() { # file
  import -window root "$1" || { echo "screenshot failed"; exit 1; }
}

# The surface (640x480) is stretched over the 800x600 screen: factor 1.25.
# The crop of a screenshot for a rectangle in surface pixels.
surface_crop() { # x y w h
  echo "$(($3 * 5 / 4))x$(($4 * 5 / 4))+$(($1 * 5 / 4))+$(($2 * 5 / 4))"
}
# Mean brightness of the rectangle, 0..1.
mean() { # png x y w h
  convert "$1" -crop "$(surface_crop "$2" "$3" "$4" "$5")" -colorspace gray -format '%[fx:mean]' info:
}
# Share of the rectangle's pixels that pass an fx test.
share() { # png x y w h test
  convert "$1" -crop "$(surface_crop "$2" "$3" "$4" "$5")" -fx "$6 ? 1 : 0" -format '%[fx:mean]' info:
}
# A left click at a surface position.
click() { # x y
  xdotool mousemove "$(($1 * 5 / 4))" "$(($2 * 5 / 4))"
  sleep 0.2
  xdotool click 1
  sleep 0.2
}

# The window system's close command ends the game cleanly, and the game
# wrote nothing on the console.
e2e_close_and_finish() {
  xdotool windowactivate --sync "$e2e_window" >/dev/null 2>&1 || true
  xdotool key --window "$e2e_window" alt+F4
  local status=timeout
  for _ in $(seq 100); do
    if ! kill -0 "$e2e_game" 2>/dev/null; then wait "$e2e_game"; status=$?; e2e_game=""; break; fi
    sleep 0.1
  done
  check "the game ends with status 0 on close (got $status)" "\"$status\" == \"0\""
  if [ -s "$e2e_out/$e2e_name.err" ] || [ -s "$e2e_out/$e2e_name.out" ]; then
    echo "FAILED: the game wrote to the console:"; cat "$e2e_out/$e2e_name.out" "$e2e_out/$e2e_name.err"
    e2e_fail=1
  fi
  exit $e2e_fail
}
