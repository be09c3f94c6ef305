#!/usr/bin/env bash
# The naming panel in the real window under Xvfb, typed as a player types: the field is clicked,
# the old name erased with BackSpace, Japanese typed as X key events and the rest pasted from the
# clipboard with a line break, which ends the editing. The saved name is read back by the driver.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; "$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share" XDG_CONFIG_HOME="$work/config"
command -v xdotool >/dev/null && command -v xclip >/dev/null || { echo "xdotool and xclip are needed (scripts/install-deps)"; exit 1; }

cat > "$work/script" <<SCRIPT
wait 1
answer positive
wait 0.3
answer positive
wait 0.5
button menu
wait 0.5
button name
wait 0.5
screenshot $work/panel.png
wait 6
screenshot $work/typed.png
wait 0.2
button ok
wait 0.5
SCRIPT

cat > "$work/play" <<PLAY
#!/usr/bin/env bash
set -eu
"$bin" --lang ja --data-dir "$work/data" --script-window "$work/script" 2> "$work/log" &
game=\$!
for i in \$(seq 1 200); do [ -s "$work/panel.png" ] && break; sleep 0.1; done
sleep 0.3
# The field sits just above the middle of the 540x960 window.
xdotool mousemove 270 470 click 1
sleep 0.2
for i in \$(seq 1 12); do xdotool key BackSpace; done
xdotool type --delay 250 "ハム"
printf '太郎\nです' | xclip -selection clipboard
xdotool key ctrl+v
wait \$game
PLAY
chmod +x "$work/play"
timeout 90 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$work/play" || { cat "$work/log"; exit 1; }

name=$(printf 'print\n' | "$bin" --headless --data-dir "$work/data" | grep '"snapshot"' |
       sed 's/.*"playerName":"\([^"]*\)".*/\1/')
[ "$name" = "ハム太郎です" ] || { echo "saved name: '$name'"; cat "$work/log"; exit 1; }
echo "typed name ok"
