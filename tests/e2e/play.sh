#!/usr/bin/env bash
# Plays a short game in Xvfb: clicks the first menu button, throws a few
# snowballs, checks on a screenshot that the play screen shows its panels and
# the lives, goes back to the menu with Esc, checks the menu buttons, then
# closes the window and expects a clean end.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_start "$1" "$2" "$3" play
sleep 1.5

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
shot=$e2e_out/play.png
screenshot "$shot"

red='(r > 0.6 && g < 0.35 && b < 0.35)'
# Life icons from x 452 on the lives panel (a ball thrown back may already
# have cost one or two); none without a game.
check "red life icons in play" "$(share "$shot" 452 39 140 33 "$red") > 0.1"
check "the score panel's field is white" "$(share "$shot" 60 45 100 25 '(r > 0.85 && g > 0.85 && b > 0.85)') > 0.4"
# The menu buttons (white with a blue border) are gone.
check "no menu button in play" "$(share "$shot" 385 305 190 40 '(r > 0.9 && g > 0.9 && b > 0.9)') < 0.5"

# Esc: back to the menu, whose buttons stand on the title picture again.
xdotool key Escape
sleep 0.5
menu=$e2e_out/back-to-menu.png
screenshot "$menu"
check "the first menu button is back" "$(share "$menu" 385 305 190 40 '(r > 0.8 && g > 0.8 && b > 0.8)') > 0.6"
check "no life icons on the menu" "$(share "$menu" 452 39 140 33 "$red") < 0.1"

e2e_close_and_finish
