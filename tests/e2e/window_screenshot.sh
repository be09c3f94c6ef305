#!/usr/bin/env bash
# The real window under Xvfb: a first launch in Japanese and in English at four window shapes, a
# pellet dropped, and the pictures checked for the cage, the status texts and the dialog. Then the
# user's folders, the log and a missing sound device.
# The pictures are kept in BUILD_DIR/e2e-shots for a person to look at.
set -euo pipefail
bin=$1
shots=${2:-.}/e2e-shots
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
mkdir -p "$shots"
# The game's own folders are this run's, never the real home's.
export HOME="$work/home" XDG_DATA_HOME="$work/xdg-data" XDG_STATE_HOME="$work/xdg-state"
export XDG_CACHE_HOME="$work/xdg-cache" XDG_CONFIG_HOME="$work/xdg-config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
fail() { echo "$*"; exit 1; }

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

# The cage's place in a W x H window (the design is 9:16, with bars on the longer side), and the
# interface scale: prints "x y scale".
cage() { awk -v w="$1" -v h="$2" 'BEGIN {
  if (h / w > 16 / 9) { cw = w; ch = w * 16 / 9 } else { ch = h; cw = h * 9 / 16 }
  printf "%d %d %.4f\n", (w - cw) / 2, (h - ch) / 2, cw / 540 }'; }
# Part of a picture given in design units (540x960) of the cage: WxH+X+Y in pixels.
region() { awk -v x0="$1" -v y0="$2" -v s="$3" -v w="$4" -v h="$5" -v x="$6" -v y="$7" \
  'BEGIN { printf "%dx%d+%d+%d\n", w * s, h * s, x0 + x * s, y0 + y * s }'; }

for size in 540x960 1080x1920 960x540 300x900; do
  width=${size%x*} height=${size#*x}
  read -r cx cy scale < <(cage "$width" "$height")
  for lang in ja en; do
    dialog="$shots/$size-$lang-dialog.png" play="$shots/$size-$lang-play.png"
    rm -f "$dialog" "$play"
    sed "s|SHOT_DIALOG|$dialog|; s|SHOT_PLAY|$play|" "$work/script" > "$work/$lang.script"
    timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 ${size}x24" "$bin" --window-size "$size" --lang "$lang" \
      --data-dir "$work/data-$size-$lang" --script-window "$work/$lang.script" 2> "$work/$lang.log" ||
      { cat "$work/$lang.log"; fail "$size $lang: the game failed"; }
    for f in "$dialog" "$play"; do
      [ -s "$f" ] || { cat "$work/$lang.log"; fail "no picture $f"; }
      read -r w h colours < <(identify -format '%w %h %k\n' "$f")
      [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "$f is ${w}x${h}"
      # A drawn cage has thousands of colours; a blank or failed frame has a handful.
      [ "$colours" -gt 2000 ] || fail "$f has only $colours colours"
    done
    # The day text sits in the cage's top left corner: dark glyphs on the light cage, so the
    # region must hold both dark and light pixels, whatever the window's shape.
    day=$(region "$cx" "$cy" "$scale" 200 50 5 15)
    read -r dark < <(convert "$play" -crop "$day" -colorspace Gray -threshold 45% -format '%[fx:int(w*h*(1-mean))]\n' info:)
    read -r light < <(convert "$play" -crop "$day" -colorspace Gray -threshold 70% -format '%[fx:int(w*h*mean)]\n' info:)
    area=$(awk -v s="$scale" 'BEGIN { print int(200 * 50 * s * s) }')
    awk -v d="$dark" -v l="$light" -v a="$area" 'BEGIN { exit !(d > a * 0.015 && l > a * 0.3) }' ||
      fail "$size $lang: the day text is not readable in $day ($dark dark, $light light of $area pixels)"
    # The greeting dialog dims the cage: the picture with the dialog is darker at the cage's left
    # edge below the box.
    edge=$(region "$cx" "$cy" "$scale" 40 80 0 720)
    edge_dialog=$(convert "$dialog" -crop "$edge" -colorspace Gray -format '%[fx:mean]' info:)
    edge_play=$(convert "$play" -crop "$edge" -colorspace Gray -format '%[fx:mean]' info:)
    awk -v a="$edge_dialog" -v b="$edge_play" 'BEGIN { exit !(a < b - 0.05) }' ||
      fail "$size $lang: dialog not dimming ($edge_dialog vs $edge_play)"
  done
  # Japanese and English day texts differ ("1日目" against "Day 1").
  day=$(region "$cx" "$cy" "$scale" 200 50 5 15)
  convert "$shots/$size-ja-play.png" -crop "$day" +repage "$work/ja-day.png"
  convert "$shots/$size-en-play.png" -crop "$day" +repage "$work/en-day.png"
  diffpx=$(compare -metric AE "$work/ja-day.png" "$work/en-day.png" null: 2>&1 || true)
  [ "${diffpx%%.*}" -gt 50 ] || fail "$size: Japanese and English day texts look the same ($diffpx)"
done

# A launch without --data-dir keeps its files in the XDG folders, with "hamster" once.
timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$bin" --software --lang en --seconds 0.4 2> "$work/default.log" ||
  { cat "$work/default.log"; exit 1; }
[ -s "$XDG_DATA_HOME/hamster/settings.sqlite3" ] || fail "settings not in $XDG_DATA_HOME/hamster"
[ ! -e "$XDG_DATA_HOME/hamster/hamster" ] || fail "the data folder has the game's name twice"
[ -s "$XDG_STATE_HOME/hamster/hamster.log" ] || fail "no log in $XDG_STATE_HOME/hamster"
[ -z "$(find "$HOME" -name '*hamster*')" ] || fail "the game wrote into HOME instead of its XDG folders: $(find "$HOME" -name '*hamster*')"

# Settings an earlier build kept in hamster/hamster are moved up, not left behind for a new pet.
mkdir "$XDG_DATA_HOME/hamster/hamster"
mv "$XDG_DATA_HOME/hamster/settings.sqlite3" "$XDG_DATA_HOME/hamster/hamster/"
timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$bin" --software --seconds 0.2 2> "$work/move.log" || { cat "$work/move.log"; exit 1; }
[ -s "$XDG_DATA_HOME/hamster/settings.sqlite3" ] && [ ! -e "$XDG_DATA_HOME/hamster/hamster/settings.sqlite3" ] ||
  fail "the earlier settings were not moved up"

# No two lines in a row of the log file are the same: a run is written as one line and a count.
awk 'NR > 1 && $0 == prev { bad = 1 } { prev = $0 } END { exit bad }' "$XDG_STATE_HOME/hamster/hamster.log" ||
  fail "the log file repeats a line"

# Without a sound device the game plays silently and says so in one informational line, without
# the sound library's own search for a device on stderr.
for device in "SDL_AUDIODRIVER=no-such-driver" "SDL_AUDIODRIVER=alsa AUDIODEV=no-such-pcm"; do
  env $device timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$bin" --software --data-dir "$work/data-quiet" \
    --seconds 0.3 2> "$work/quiet.log" || { cat "$work/quiet.log"; exit 1; }
  [ "$(grep -c "no sound device" "$work/quiet.log")" = 1 ] || { cat "$work/quiet.log"; fail "$device: no line about the missing sound device"; }
  ! grep -E "^error:|ALSA lib" "$work/quiet.log" || fail "$device: a missing sound device is reported as an error"
done
echo "window pictures ok"
