#!/usr/bin/env bash
# A window script under Xvfb plays as a player would: a screenshot shows the state before the
# next command, and a press that a dialog covers ends the run with status 2 and the reason.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
window() { timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$bin" --software --lang en "$@"; }

# Both greetings are answered right after the first picture: it must still show the dialog.
printf 'wait 1\nscreenshot %s\nanswer positive\nanswer positive\nwait 0.5\nscreenshot %s\n' \
  "$work/before.png" "$work/after.png" > "$work/shots.script"
window --data-dir "$work/d1" --script-window "$work/shots.script" 2> "$work/shots.log" || { cat "$work/shots.log"; exit 1; }
edge() { convert "$1" -crop 40x300+0+300 -colorspace Gray -format '%[fx:mean]' info:; }
before=$(edge "$work/before.png") after=$(edge "$work/after.png")
awk -v a="$before" -v b="$after" 'BEGIN { exit !(a < b - 0.05) }' ||
  { echo "the first screenshot does not show the dialog ($before vs $after)"; exit 1; }

# The greeting is open: a click on the food button lands on the dialog, not the button.
printf 'wait 1\nbutton food\nwait 1\n' > "$work/covered.script"
status=0
window --data-dir "$work/d2" --script-window "$work/covered.script" 2> "$work/covered.log" || status=$?
[ "$status" = 2 ] || { echo "covered press: status $status, not 2"; cat "$work/covered.log"; exit 1; }
grep -q "button food is covered by a dialog" "$work/covered.log" || { cat "$work/covered.log"; exit 1; }
echo "window script ok"
