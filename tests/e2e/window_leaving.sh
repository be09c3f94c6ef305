#!/usr/bin/env bash
# Leaving the window keeps what the player did last: a setting changed by the very last click
# before the window closes is there at the next launch, the store is closed whole (no log left
# beside it), and the same holds with the full teardown and after --first-frame-exit.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
window() { timeout 60 "$(dirname "$0")/lib/with-xvfb" -s "-screen 0 540x960x24" "$bin" --software --lang en "$@"; }
# The sound switch's saved value (0 when it was never switched).
sound() {
    printf 'print\n' | "$bin" --headless --data-dir "$1" | grep '"snapshot"' | grep -o '"CONFIG_SAVE_KEYSOUND":[0-9]*' |
        sed 's/.*://' | grep . || echo 0
}

# A device greeted already, so that the window opens on the cage.
printf 'frames 12\nanswer positive\nanswer positive\nwait 1\n' |
  "$bin" --headless --data-dir "$work/seed" --now "$(date -u -d '-10 min' +%Y-%m-%dT%H:%M:%SZ)" --script - > /dev/null
before=$(sound "$work/seed")

# The report that opens at launch is answered; the sound is switched in the menu, and the window
# closes in the frame after that click.
printf 'wait 0.3\nanswer positive\nwait 0.3\nbutton menu\nwait 0.5\nbutton sound\nquit\n' > "$work/toggle.script"
for teardown in quick full; do
    rm -rf "$work/$teardown" && cp -r "$work/seed" "$work/$teardown"
    full=0
    [ "$teardown" = full ] && full=1
    HAMSTER_FULL_TEARDOWN=$full window --data-dir "$work/$teardown" --script-window "$work/toggle.script" \
        2> "$work/$teardown.log" || { echo "$teardown: the window run failed"; cat "$work/$teardown.log"; exit 1; }
    # Looked at before the store is read again: the reader's open would tidy up after a writer.
    for side in -wal -journal; do
        [ ! -e "$work/$teardown/settings.sqlite3$side" ] || { echo "$teardown: settings.sqlite3$side left after leaving"; exit 1; }
    done
    after=$(sound "$work/$teardown")
    [ "$after" != "$before" ] ||
        { echo "$teardown: the sound setting is '$after' after the run, as before it"; cat "$work/$teardown.log"; exit 1; }
done

# The start-up benchmark's run leaves the store closed too, with what the first frame wrote.
cp -r "$work/seed" "$work/first"
window --data-dir "$work/first" --first-frame-exit > "$work/first.out" 2> "$work/first.log" ||
    { cat "$work/first.log"; exit 1; }
grep -q '^first_frame_us [0-9]' "$work/first.out" || { echo "no first_frame_us line"; cat "$work/first.out"; exit 1; }
[ ! -e "$work/first/settings.sqlite3-wal" ] || { echo "--first-frame-exit left the store's log"; exit 1; }
[ "$(sound "$work/first")" = "$before" ] || { echo "the store cannot be read after --first-frame-exit"; exit 1; }
echo "window leaving ok (sound $before -> $after)"
