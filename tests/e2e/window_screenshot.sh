#!/usr/bin/env bash
# The real window under Xvfb: a first launch in Japanese and in English, a pellet dropped, and the
# pictures checked for the cage, the status texts and the dialog.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software

cat > "$work/script" <<'SCRIPT'
wait 1
screenshot SHOT_DIALOG
wait 0.3
answer positive
wait 0.2
answer positive
wait 0.3
button food
wait 0.3
screenshot SHOT_PLAY
wait 0.3
SCRIPT

for lang in ja en; do
  sed "s|SHOT_DIALOG|$work/$lang-dialog.png|; s|SHOT_PLAY|$work/$lang-play.png|" "$work/script" > "$work/$lang.script"
  timeout 60 xvfb-run -a -s "-screen 0 540x960x24" "$bin" --lang "$lang" --data-dir "$work/data-$lang" \
    --script-window "$work/$lang.script" 2> "$work/$lang.log" || { cat "$work/$lang.log"; exit 1; }
  for shot in dialog play; do
    f="$work/$lang-$shot.png"
    [ -s "$f" ] || { echo "no picture $f"; cat "$work/$lang.log"; exit 1; }
    read -r w h colours < <(identify -format '%w %h %k\n' "$f")
    [ "$w" = 540 ] && [ "$h" = 960 ] || { echo "$f is ${w}x${h}"; exit 1; }
    # A drawn cage has thousands of colours; a blank or failed frame has a handful.
    [ "$colours" -gt 2000 ] || { echo "$f has only $colours colours"; exit 1; }
  done
  # The day text sits in the top left corner: it must leave dark glyph pixels there.
  dark=$(convert "$work/$lang-play.png" -crop 200x50+5+15 -colorspace Gray -threshold 45% -format '%[fx:int(w*h*(1-mean))]' info:)
  [ "$dark" -gt 150 ] || { echo "$lang: no day text drawn ($dark dark pixels)"; exit 1; }
  # The greeting dialog dims the cage: the picture with the dialog is darker at the edges.
  edge_dialog=$(convert "$work/$lang-dialog.png" -crop 40x300+0+300 -colorspace Gray -format '%[fx:mean]' info:)
  edge_play=$(convert "$work/$lang-play.png" -crop 40x300+0+300 -colorspace Gray -format '%[fx:mean]' info:)
  awk -v a="$edge_dialog" -v b="$edge_play" 'BEGIN { exit !(a < b - 0.05) }' || { echo "$lang: dialog not dimming ($edge_dialog vs $edge_play)"; exit 1; }
done
# Japanese and English day texts differ ("1日目" against "Day 1").
convert "$work/ja-play.png" -crop 200x50+5+15 +repage "$work/ja-day.png"
convert "$work/en-play.png" -crop 200x50+5+15 +repage "$work/en-day.png"
diffpx=$(compare -metric AE "$work/ja-day.png" "$work/en-day.png" null: 2>&1 || true)
[ "${diffpx%%.*}" -gt 100 ] || { echo "Japanese and English day texts look the same ($diffpx)"; exit 1; }
echo "window pictures ok"
