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
# The address from the server's first line, "listening on http://127.0.0.1:PORT/".
await_listening() {
  local url
  for _ in $(seq 500); do
    url=$(sed -n '1s/^listening on //p' "$1")
    [ -n "$url" ] && { echo "$url"; return 0; }
    kill -0 "$server_pid" 2> /dev/null || return 1
    sleep 0.01
  done
  return 1
}
# SIGTERM stops the server cleanly: status 0 and its last word.
stop_server() {
  local status=0
  kill -TERM "$server_pid"
  wait "$server_pid" || status=$?
  server_pid=
  [ "$status" = 0 ] || { cat "$1"; fail "the server ended with status $status on SIGTERM"; }
  tail -n 1 "$1" | grep -q "notice-server: stopped" || { cat "$1"; fail "the server did not stop cleanly"; }
}
game_deb=$(ls "$debs"/hamster_*.deb)
server_deb=$(ls "$debs"/hamster-notice-server_*.deb)
cp "$game_deb" "$server_deb" "$work/"
game_deb=$work/$(basename "$game_deb") server_deb=$work/$(basename "$server_deb")

# Lintian: no error, warning or note left unexplained (the explained ones are overridden with
# their reasons in packaging/debian/).
lintian --fail-on error,warning,info --display-info "$game_deb" "$server_deb"

# The packages' files, unpacked: everything under /usr, no path of this machine's build inside.
for deb in "$game_deb" "$server_deb"; do
  name=$(dpkg-deb -f "$deb" Package)
  mkdir -p "$work/unpacked/$name"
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
  # A drawn cage has thousands of colours; a blank or failed frame has a handful.
  [ "$(identify -format '%k' "$work/$2.png")" -gt 2000 ] || fail "$2: the first screen is not drawn"
}
first_screen "$build/hamster" build-folder

# Any prefix, with DESTDIR: everything lands under DESTDIR/prefix.
DESTDIR="$work/staged" cmake --install "$build" --prefix /opt/hamster --component game > /dev/null
outside=$(cd "$work/staged" && find . -mindepth 1 -not -path './opt' -not -path './opt/hamster' -not -path './opt/hamster/*')
[ -z "$outside" ] || fail "cmake --install wrote outside the prefix: $outside"
mv "$work/staged/opt/hamster" "$work/moved"
moved_game=$(find "$work/moved" -type f -name hamster -perm -u+x)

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

# The installed game, headless: the greeting answered, a pellet dropped and eaten, a snapshot,
# and no asset missing (a missing one is an error in the log).
headless_game() {   # BINARY NAME
  private_home "$2"
  printf 'frames 12\nanswer positive\nanswer positive\nbutton food\nwait 8\nprint\nquit\n' |
    "$1" --headless --data-dir "$work/$2/pet" --lang en --now 2024-01-01T00:00:00Z --tz Asia/Tokyo > "$work/$2.jsonl" ||
    { cat "$work/$2.jsonl"; fail "$2: the game failed headless"; }
  python3 - "$work/$2.jsonl" <<'PY' || { cat "$work/$2.jsonl"; fail "$2: the headless run is wrong"; }
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
errors = [e for e in events if e.get("event") == "error" or e.get("level") == "error"]
assert not errors, f"errors: {errors}"
assert any(e.get("event") == "dialog" and e.get("title") == "Grow your Hamster!" for e in events), "no greeting"
assert any(e.get("event") == "sound" and e.get("kind") == "bgm.play" for e in events), "no music: assets not found"
snap = [e for e in events if e.get("event") == "snapshot"][-1]
assert snap["dialogs_open"] == [], "a dialog is still open"
assert snap["settings"]["hungryParam"] > 70, "the pellet was not eaten"
PY
}
headless_game "$game" installed-headless
# The same game installed under another prefix and then moved still finds its assets.
headless_game "$moved_game" moved-headless

# The installed notice server: a notice published with its command line, fetched over HTTP, and
# a clean stop on SIGTERM. The unit's sandbox is checked by systemd's own verifier.
unit=/usr/lib/systemd/system/notice-server.service
systemd-analyze verify "$unit"
systemd-analyze security --offline=yes --threshold=20 "$unit" > "$work/security.txt" ||
  { tail -n 3 "$work/security.txt"; fail "the unit's sandbox is weaker than it should be"; }

# No systemd runs here, so the unit's sandbox is rebuilt by hand around its own ExecStart line: an
# unprivileged user without capabilities or new privileges, the system read-only, a private /tmp,
# no homes, and only the state folder writable. The settings come from an environment file as the
# unit reads them.
cat > "$work/notice-server.env" <<'ENV'
NOTICE_SERVER_LISTEN=127.0.0.1:0
NOTICE_SERVER_OPTIONS=--threads 2 --code-days 3
ENV
python3 - "$unit" "$work/notice-server.env" > "$work/exec-start" <<'PY'
import re, shlex, sys
env, exec_start = {}, None
for line in open(sys.argv[1]):
    key, _, value = line.strip().partition("=")
    if key == "Environment":
        name, _, v = value.partition("=")
        env[name] = v
    elif key == "ExecStart":
        exec_start = value
for line in open(sys.argv[2]):
    name, _, v = line.strip().partition("=")
    env[name] = v
words = []
for word in exec_start.split():
    braced = re.fullmatch(r"\$\{(\w+)\}", word)
    bare = re.fullmatch(r"\$(\w+)", word)
    if braced: words.append(env[braced.group(1)])
    elif bare: words.extend(env[bare.group(1)].split())
    else: words.append(word)
print(shlex.join(words))
PY
state=$work/state
mkdir -p "$state" && chown 61234:61234 "$state" && chmod 750 "$state"
# sandboxed COMMAND_LINE runs it as the unit would.
sandboxed=(unshare -m --propagation private bash -c '
  set -e
  mount -t tmpfs -o mode=755 tmpfs /var/lib && mkdir /var/lib/notice-server
  mount --bind "$1" /var/lib/notice-server
  for m in $(findmnt -rn -o TARGET); do
    case $m in /proc* | /sys* | /dev* | /var/lib/notice-server) ;; *) mount -o remount,bind,ro "$m" 2> /dev/null || true ;; esac
  done
  mount -t tmpfs tmpfs /tmp
  for h in /home /root; do [ -d "$h" ] && mount -t tmpfs -o ro tmpfs "$h"; done
  exec setpriv --reuid 61234 --regid 61234 --clear-groups --inh-caps=-all --bounding-set=-all --no-new-privs \
    bash -c "umask 0077; exec $2"' sandbox "$state")
"${sandboxed[@]}" "$(cat "$work/exec-start")" > "$work/sandboxed.out" 2> "$work/sandboxed.log" &
server_pid=$!
url=$(await_listening "$work/sandboxed.out") || { cat "$work/sandboxed.log"; fail "the server did not start in the unit's sandbox"; }
curl -fsS "$url" > /dev/null || fail "the sandboxed server does not answer"
[ -s "$state/notices.sqlite3" ] || fail "the sandboxed server keeps no store in its state folder"
stop_server "$work/sandboxed.log"
# The sandbox is real: outside the state folder the server can write nothing.
! "${sandboxed[@]}" "/usr/bin/notice-server notice add --store sqlite:/var/tmp/outside.sqlite3 --id 1 --text x" 2> /dev/null ||
  fail "the sandbox let the server write outside its state folder"
store="sqlite:$work/server/notices.sqlite3"
"$server" notice add --store "$store" --id 1 --text "Hello from the package"
"$server" serve --listen 127.0.0.1:0 --store "$store" > "$work/server.out" 2> "$work/server.log" &
server_pid=$!
url=$(await_listening "$work/server.out") || { cat "$work/server.log"; fail "the installed server did not start"; }
curl -fsS "$url" | grep -q "Hello from the package" || fail "the published notice is not served"
stop_server "$work/server.log"

# The installed window's first screen is the build folder's.
first_screen "$game" installed
diff_share=$(compare -metric AE -fuzz 5% "$work/build-folder.png" "$work/installed.png" null: 2>&1 || true)
awk -v d="${diff_share%% *}" 'BEGIN { exit !(d < 540 * 960 * 0.01) }' ||
  fail "the installed game's first screen differs from the build folder's in $diff_share pixels"
echo "first screens: ${diff_share%% *} pixels differ"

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
