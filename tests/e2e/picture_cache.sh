#!/usr/bin/env bash
# Pictures come from three places: rasterised from the SVG, baked at build time for the default
# window and shipped with the assets, or kept in the user's cache by an earlier launch. All three
# must give the same pixels, and a first launch must find the baked ones.
set -euo pipefail
bin=$1
build=$2
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software XDG_STATE_HOME="$work/state"
[ -n "$(ls "$build/assets/pictures" 2>/dev/null)" ] || { echo "no baked pictures in $build/assets/pictures"; exit 1; }

# A copy of the game without the baked pictures, so that its launches rasterise and fill the cache.
mkdir -p "$work/bare"
cp "$bin" "$work/bare/hamster"
cp -r "$build/assets" "$work/bare/assets"
rm -rf "$work/bare/assets/pictures"

shot() {   # shot NAME BINARY [OPTIONS...]
  local name=$1 exe=$2
  shift 2
  timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$exe" --software --lang en --data-dir "$work/data-$name" \
    --screenshot "$work/$name.png" --screenshot-after 0.2 --seconds 0.4 "$@" 2> "$work/$name.log" ||
    { cat "$work/$name.log"; exit 1; }
}
export XDG_CACHE_HOME="$work/cache-shipped"
shot shipped "$bin"
[ -z "$(ls "$work/cache-shipped/hamster/pictures" 2>/dev/null | grep argb)" ] ||
  { echo "the default window rasterised pictures although they were baked:"; ls "$work/cache-shipped/hamster/pictures"; exit 1; }
export XDG_CACHE_HOME="$work/cache"
shot cold "$work/bare/hamster"
[ -n "$(ls "$work/cache/hamster/pictures" 2>/dev/null | grep argb)" ] || { echo "no picture cache written"; exit 1; }
shot warm "$work/bare/hamster"

# The pet moves between launches; the buttons along the bottom and the cage's top left do not.
for region in 540x150+0+810 300x130+20+95; do
  convert "$work/cold.png" -crop "$region" +repage "$work/cold-part.png"
  for other in warm shipped; do
    convert "$work/$other.png" -crop "$region" +repage "$work/$other-part.png"
    d=$(compare -metric AE "$work/cold-part.png" "$work/$other-part.png" null: 2>&1 || true)
    [ "${d%%.*}" = 0 ] || { echo "$other pictures differ from rasterised ones in $region ($d pixels)"; exit 1; }
  done
done
echo "picture cache ok"
