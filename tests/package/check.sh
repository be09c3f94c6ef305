#!/usr/bin/env bash
# check.sh PACKAGE_DIR BUILD_DIR: checks the Debian packages scripts/package made. lintian and the
# desktop and AppStream validators; every file under /usr and no build path inside; then both
# installed with dpkg, the installed game and server run from their installed paths with the build
# folder moved away, the installed window compared with the build folder's, the reminder helper's
# autostart entry, and a clean removal. Needs root (dpkg -i) and leaves the build folder in place.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
debs=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
hidden=
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null || true
  [ -n "$hidden" ] && [ -d "$hidden" ] && mv "$hidden" "$build"
  "$src/tests/e2e/lib/remove-work" "$work"
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; exit 1; }
game_deb=$(ls "$debs"/hamster_*.deb)
server_deb=$(ls "$debs"/hamster-notice-server_*.deb)
cp "$game_deb" "$server_deb" "$work/"
game_deb=$work/$(basename "$game_deb") server_deb=$work/$(basename "$server_deb")

# Lintian: no error, warning or note left unexplained (the explained ones are overridden with
# their reasons in packaging/debian/).
lintian --fail-on error,warning,info --info "$game_deb" "$server_deb"

# The packages' files, unpacked: everything under /usr, no path of this machine's build inside.
for deb in "$game_deb" "$server_deb"; do
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -x "$deb" "$work/unpacked/$name"
  dpkg-deb -e "$deb" "$work/unpacked/$name/DEBIAN"
  outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -E '^\./(usr(/.*)?)?$' || true)
  [ -z "$outside" ] || fail "$name installs outside /usr: $outside"
done
for path in "$src" "$build"; do
  found=$(grep -r -l -F "$path" "$work/unpacked" || true)
  [ -z "$found" ] || fail "build paths ($path) in: $found"
done
# Compressed files too: the manual pages and changelogs.
for gz in $(find "$work/unpacked" -name '*.gz'); do
  ! zcat "$gz" | grep -q -F -e "$src" -e "$build" || fail "build paths in $gz"
done
desktop-file-validate "$work"/unpacked/hamster/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/unpacked/hamster/usr/share/metainfo/*.metainfo.xml

# The first screen of the build folder's game, to compare with the installed one's.
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
private_home() {
  export HOME="$work/$1/home" XDG_DATA_HOME="$work/$1/data" XDG_STATE_HOME="$work/$1/state"
  export XDG_CACHE_HOME="$work/$1/cache" XDG_CONFIG_HOME="$work/$1/config" XDG_RUNTIME_DIR="$work/$1/runtime"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/$1/runtime/no-bus"
  mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
}
first_screen() {   # BINARY NAME: a picture of the first screen, a new pet's, in NAME.png
  private_home "$2"
  timeout 60 "$src/tests/e2e/lib/with-xvfb" -s "-screen 0 540x960x24" "$1" --software --lang en --seed 7 \
    --data-dir "$work/$2/pet" --screenshot "$work/$2.png" --screenshot-after 1.5 --seconds 2 2> "$work/$2.log" ||
    { cat "$work/$2.log"; fail "$2: the game failed"; }
  [ -s "$work/$2.png" ] || fail "$2: no picture"
}
first_screen "$build/hamster" build-folder

dpkg -i "$game_deb" "$server_deb" > "$work/dpkg.log" 2>&1 ||
  { apt-get install -f -y -q >> "$work/dpkg.log" 2>&1 && dpkg -s hamster hamster-notice-server > /dev/null; } ||
  { cat "$work/dpkg.log"; fail "the packages did not install"; }
game=$(dpkg -L hamster | grep -E '/hamster$' | grep -v /share/)
helper=$(dpkg -L hamster | grep -E '/hamster-reminder$')
server=$(dpkg -L hamster-notice-server | grep -E '/notice-server$')
[ "$(dirname "$helper")" = "$(dirname "$game")" ] || fail "the helper $helper is not beside the game $game"

# From here on nothing of the build is reachable.
hidden="$build.hidden-$$"
mv "$build" "$hidden"
cd /

# The installed game, headless: the greeting answered, a pellet dropped and eaten, a snapshot.
private_home headless
printf 'frames 3\nanswer positive\nanswer positive\nbutton food\nwait 8\nprint\nquit\n' |
  "$game" --headless --data-dir "$work/headless/pet" --lang en --now 2024-01-01T00:00:00Z --tz Asia/Tokyo > "$work/headless.jsonl" ||
  { cat "$work/headless.jsonl"; fail "the installed game failed headless"; }
python3 - "$work/headless.jsonl" <<'PY' || { cat "$work/headless.jsonl"; fail "the installed game's headless run is wrong"; }
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
kinds = [e.get("event") for e in events]
assert "error" not in kinds, "an error event"
dialogs = [e for e in events if e.get("event") == "dialog"]
assert any("Grow your Hamster!" in json.dumps(d) for d in dialogs), "no greeting"
snap = [e for e in events if e.get("event") == "snapshot"][-1]
assert snap["dialogs_open"] == [], "a dialog is still open"
assert snap["settings"]["hungryParam"] > 70, "the pellet was not eaten"
PY

# The installed notice server: a notice published with its command line, fetched over HTTP, and
# a clean stop on SIGTERM. The unit's sandbox is checked by systemd's own verifier.
systemd-analyze verify /usr/lib/systemd/system/notice-server.service
store="sqlite:$work/server/notices.sqlite3"
"$server" notice add --store "$store" --id 1 --text "Hello from the package"
"$server" serve --listen 127.0.0.1:0 --store "$store" > "$work/server.out" 2> "$work/server.log" &
server_pid=$!
url=
for _ in $(seq 500); do
  url=$(sed -n '1s/^listening on //p' "$work/server.out")
  [ -n "$url" ] && break
  sleep 0.01
done
[ -n "$url" ] || { cat "$work/server.log"; fail "the installed server did not start"; }
curl -fsS "$url" | grep -q "Hello from the package" || fail "the published notice is not served"
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=
[ "$status" = 0 ] || fail "the server ended with status $status on SIGTERM"
grep -q "stopped" "$work/server.log" || fail "the server did not stop cleanly"

# The installed window's first screen is the build folder's.
first_screen "$game" installed
diff_share=$(compare -metric AE -fuzz 5% "$work/build-folder.png" "$work/installed.png" null: 2>&1 || true)
awk -v d="${diff_share%% *}" 'BEGIN { exit !(d < 540 * 960 * 0.01) }' ||
  fail "the installed game's first screen differs from the build folder's in $diff_share pixels"

# Leaving the installed game schedules reminders; the autostart entry names the installed helper.
private_home leave
printf 'wait 1\nbackground\nquit\n' > "$work/leave.script"
timeout 60 "$src/tests/e2e/lib/with-xvfb" "$game" --software --lang en --data-dir "$work/leave/pet" \
  --script-window "$work/leave.script" 2> "$work/leave.log" || { cat "$work/leave.log"; fail "leaving the game failed"; }
entry=$(ls "$XDG_CONFIG_HOME"/autostart/hamster-reminder-*.desktop)
grep -q -x "Exec=\"$helper\" --data-dir \"$work/leave/pet\"" "$entry" || { cat "$entry"; fail "the autostart entry does not name $helper"; }
grep -q -x "TryExec=$helper" "$entry" || fail "the autostart entry's TryExec is not $helper"
for pid in $(pgrep -f "hamster-reminder .*$work" || true); do kill "$pid" 2> /dev/null || true; done

# Removal leaves nothing of either package.
dpkg -r hamster hamster-notice-server > "$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg -r failed"; }
for f in "$game" "$helper" "$server" /usr/share/hamster /usr/lib/systemd/system/notice-server.service; do
  [ ! -e "$f" ] || fail "$f is left after removal"
done
echo "packages ok"
