#!/usr/bin/env bash
# The real window under Xvfb: a picture taken from the menu and shared, the share panel looked at,
# its picture saved to the Pictures folder and its text copied with real clicks, then closed.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
mkdir -p "$XDG_CONFIG_HOME"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' > "$XDG_CONFIG_HOME/user-dirs.dirs"

cat > "$work/script" <<SCRIPT
wait 1
answer positive
wait 0.2
answer positive
wait 0.3
button menu
wait 0.5
button picture
wait 1.2
screenshot $work/panel.png
wait 4
screenshot $work/after.png
wait 0.3
SCRIPT

# Clicks where the panel puts its buttons on a 540x960 screen.
cat > "$work/player" <<PLAYER
#!/usr/bin/env bash
set -euo pipefail
"$bin" --lang en --data-dir "$work/data" --script-window "$work/script" 2> "$work/log" &
game=\$!
for i in \$(seq 100); do grep -q "^screenshot $work/panel.png" "$work/log" 2>/dev/null && break; sleep 0.1; done
xdotool mousemove 386 803 click 1
sleep 0.4
xdotool mousemove 155 803 click 1
sleep 0.4
xclip -o -selection clipboard > "$work/clipboard" || true
xdotool key Escape
wait \$game
PLAYER
chmod +x "$work/player"
timeout 90 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$work/player" || { cat "$work/log"; exit 1; }

capture="$work/data/screenShotNormal.png"
[ -s "$capture" ] || { echo "no capture written"; cat "$work/log"; exit 1; }
read -r w h colours < <(identify -format '%w %h %k\n' "$capture")
[ "$w" = 540 ] && [ "$h" = 960 ] && [ "$colours" -gt 2000 ] || { echo "capture is ${w}x${h} with $colours colours"; exit 1; }
# The capture has no buttons: its bottom row is the cage floor, the screen after the panel closes has them.
convert "$capture" -crop 480x96+30+776 +repage "$work/cap-row.png"
convert "$work/after.png" -crop 480x96+30+776 +repage "$work/after-row.png"
d=$(compare -metric AE -fuzz 10% "$work/cap-row.png" "$work/after-row.png" null: 2>&1 || true)
[ "${d%%.*}" -gt 10000 ] || { echo "the buttons look the same in the capture ($d pixels differ)"; exit 1; }

saved=$(ls "$work/home/Bilder"/hamster-*.png 2>/dev/null | head -1)
[ -n "$saved" ] || { echo "no picture saved in the Pictures folder"; cat "$work/log"; exit 1; }
cmp -s "$saved" "$capture" || { echo "the saved picture is not the capture"; exit 1; }
grep -qx "See my Hamster" "$work/clipboard" || { echo "clipboard holds: $(cat "$work/clipboard")"; exit 1; }
grep -q "^\[Android\] https://" "$work/clipboard" || { echo "no store link on the clipboard"; exit 1; }

# The panel shows the capture: its picture, scaled down, is close to the capture scaled alike.
convert "$work/panel.png" -crop 226x402+157+124 +repage -resize 113x201! "$work/shown.png"
convert "$capture" -resize 113x201! "$work/expected.png"
rmse=$(compare -metric RMSE "$work/shown.png" "$work/expected.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
awk -v e="$rmse" 'BEGIN { exit !(e < 0.08) }' || { echo "the panel's picture is not the capture (RMSE $rmse)"; exit 1; }
# After Escape the panel is gone: the screen is no longer dimmed at its edges.
edge_panel=$(convert "$work/panel.png" -crop 20x300+0+300 -colorspace Gray -format '%[fx:mean]' info:)
edge_after=$(convert "$work/after.png" -crop 20x300+0+300 -colorspace Gray -format '%[fx:mean]' info:)
awk -v a="$edge_panel" -v b="$edge_after" 'BEGIN { exit !(a < b - 0.05) }' || { echo "panel not closed ($edge_panel vs $edge_after)"; exit 1; }
echo "share panel ok"
