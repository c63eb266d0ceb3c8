#!/usr/bin/env bash
# Starts the game in Xvfb, takes a screenshot after start-up, checks that the
# title screen shows the two menu buttons and the best-score table where the
# game puts them, then closes the window and expects a clean end.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_start "$1" "$2" "$3" title
sleep 2
shot=$e2e_out/title.png
screenshot "$shot"

blue='(b > r + 0.15 && b > g + 0.05)'
check "the screen is not blank" "$(mean "$shot" 0 0 640 480) > 0.05"
check "the first menu button is white" "$(mean "$shot" 385 305 190 40) > 0.6"
check "the second menu button is white" "$(mean "$shot" 385 365 190 40) > 0.6"
check "the first button has a blue border" "$(share "$shot" 380 300 200 50 "$blue") > 0.03"
check "the second button has a blue border" "$(share "$shot" 380 360 200 50 "$blue") > 0.03"
check "the best-score table stands on a pale panel" "$(mean "$shot" 385 46 215 165) > 0.55"
# Dark text over the pale panel: the table's rows are there.
check "the best-score table has text" "$(share "$shot" 385 46 215 165 '(r + g + b < 0.9)') > 0.01"

e2e_close_and_finish
