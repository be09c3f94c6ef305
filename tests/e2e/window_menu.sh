#!/usr/bin/env bash
# The menu in the real window, tall and wide, in Japanese and English: it opens over the cage with
# every command, its links reach the system's opener, and it closes again.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"

# A stand-in for the desktop's opener, found first on the PATH, that only writes down what it is given.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

cat > "$work/script" <<'SCRIPT'
wait 1
answer positive
wait 0.2
answer positive
wait 0.3
screenshot SHOT-closed.png
wait 0.1
button menu
wait 0.5
screenshot SHOT-open.png
wait 0.1
button review
button policy
button other_apps
wait 0.3
button menu_close
wait 0.5
screenshot SHOT-after.png
wait 0.1
SCRIPT

for size in 540x960 960x540; do
  for lang in ja en; do
    name="$lang-$size"
    sed "s|SHOT|$work/$name|" "$work/script" > "$work/$name.script"
    : > "$work/opened"
    PATH="$work/bin:$PATH" timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 ${size}x24" "$bin" --window-size "$size" --lang "$lang" \
      --data-dir "$work/data-$name" --script-window "$work/$name.script" 2> "$work/$name.log" || { cat "$work/$name.log"; exit 1; }
    # The cream face of the command buttons fills much of the middle of the screen only while the menu is open.
    w=${size%x*}; h=${size#*x}
    region="$((w / 2))x$((h / 2))+$((w / 4))+$((h / 4))"
    cream() { convert "$1" -crop "$region" +repage -fuzz 6% -fill black +opaque '#FFF3E0' -format '%[fx:mean]' info:; }
    open=$(cream "$work/$name-open.png"); closed=$(cream "$work/$name-closed.png"); after=$(cream "$work/$name-after.png")
    awk -v o="$open" -v c="$closed" -v a="$after" 'BEGIN { exit !(o > c + 0.05 && a < o - 0.05) }' ||
      { echo "$name: menu not seen opening and closing (cream $closed -> $open -> $after)"; exit 1; }
    # The store page, the policy page and the notice server's redirect to the maker's other apps. The
    # opener runs apart from the game, so the three may arrive in any order and a moment after it ends.
    for _ in $(seq 50); do [ "$(wc -l < "$work/opened")" -ge 3 ] && break; sleep 0.1; done
    opened=$(sort "$work/opened")
    [ "$(wc -l <<< "$opened")" = 3 ] &&
      grep -v -e /policy -e /redirect_otherapps <<< "$opened" | grep -qx 'https://.*' &&
      grep -qx 'http.*://.*/policy' <<< "$opened" &&
      grep -qx 'http.*://.*/redirect_otherapps?appid=hamster&osname=android&version=2.1' <<< "$opened" ||
      { echo "$name: opened"; cat "$work/opened"; exit 1; }
    echo "$name: cream $closed -> $open -> $after"
  done
done
