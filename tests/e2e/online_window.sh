#!/usr/bin/env bash
# The online half in the real window against the real notice server on loopback: a notice dialog
# at a cold start, answered with its link opened, then the transfer-code panel from the menu.
set -euo pipefail
bin=$1
build=$2
server_bin="$build/server/notice-server"
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null && wait "$server_pid" 2> /dev/null
  "$(dirname "$0")/lib/remove-work" "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
shots=${E2E_SHOTS:-$build/e2e-shots}
mkdir -p "$shots" "$work/bin"
printf '#!/bin/sh\necho "$@" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
: > "$work/opened"

store="sqlite:$work/notices.sqlite3"
"$server_bin" notice add --store "$store" --id 1 --text "New coats in the shop! Come and see." --link https://example.com/news/1
"$server_bin" serve --listen 127.0.0.1:0 --store "$store" > "$work/server.out" 2> "$work/server.log" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/server.out" ] && break; sleep 0.05; done
root=$(head -n1 "$work/server.out" | sed 's/^listening on //')
[ -n "$root" ] || { echo "notice server did not start"; cat "$work/server.log"; exit 1; }

run_game() {   # name script
  PATH="$work/bin:$PATH" timeout 60 "$(dirname "$0")/lib/with-xvfb" "$bin" --lang en --server "$root" \
    --data-dir "$work/data" --script-window "$2" 2> "$work/$1.log" || { cat "$work/$1.log"; exit 1; }
}

# A first launch: the greetings, no notice check.
printf 'wait 1\nanswer positive\nwait 0.2\nanswer positive\nwait 0.3\nquit\n' > "$work/first.script"
run_game first "$work/first.script"

# A cold start: the growth report, then the notice; its positive answer opens the link.
cat > "$work/second.script" <<SCRIPT
wait 1
answer positive
wait 0.5
screenshot $work/notice.png
wait 0.1
answer positive
wait 0.3
button menu
wait 0.5
button data_transfer_get
wait 0.5
screenshot $work/code-panel.png
wait 0.1
quit
SCRIPT
run_game second "$work/second.script"
grep -q "CheckServerNotice" "$work/second.log" || { echo "no notice check"; cat "$work/second.log"; exit 1; }
for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
grep -qx "https://example.com/news/1" "$work/opened" || { echo "link not opened:"; cat "$work/opened"; exit 1; }

# The dialog and the panel are the light boxes in the middle of the window; the cage behind is darker.
light() { convert "$1" -crop 270x240+135+360 +repage -colorspace Gray -format '%[fx:mean]' info:; }
for shot in notice code-panel; do
  v=$(light "$work/$shot.png")
  awk -v v="$v" 'BEGIN { exit !(v > 0.6) }' || { echo "$shot: nothing light in the middle ($v)"; exit 1; }
  cp "$work/$shot.png" "$shots/online-$shot-en.png"
  echo "$shot: light $v"
done
