# Shared by the reminder tests: a private home and XDG folders, a private session bus with a
# notification daemon (dunst, printing what it receives) on a virtual display, and bounded waits.
# Sourced by a test that calls `run_in_session "$0" "$@"` first: that re-runs the test inside the
# session and only returns there.

run_in_session() {
  local self=$1
  shift
  if [ "${REMINDER_SESSION:-}" = 1 ]; then return 0; fi
  command -v dunst >/dev/null && command -v dbus-run-session >/dev/null ||
    { echo "dunst and dbus-run-session are needed (scripts/install-deps)"; exit 1; }
  export REMINDER_SESSION=1
  # Nothing of the real session may leak in: no bus, no display but the virtual one.
  unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
  exec timeout 240 xvfb-run -a -s "-screen 0 540x960x24" dbus-run-session -- bash "$self" "$@"
}

# Every folder the game, the helper and dunst could write to is under $work.
private_home() {
  work=$(mktemp -d)
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
  export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/share XDG_RUNTIME_DIR=$work/run
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
}

# wait_until SECONDS COMMAND...: true as soon as the command succeeds, false after SECONDS.
wait_until() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

notification_service_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.Notifications 2>/dev/null | grep -q true
}

# Notifications never expire here, so that what is still shown is what the game left shown.
start_dunst() {
  cat > "$work/dunstrc" <<'RC'
[global]
    timeout = 0
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
RC
  dunst -conf "$work/dunstrc" -print > "$work/dunst.out" 2> "$work/dunst.err" &
  dunst_pid=$!
  wait_until 10 notification_service_up || { echo "dunst did not come up"; cat "$work/dunst.err"; exit 1; }
}

# displayed N: dunst shows exactly N notifications now.
displayed() { [ "$(dunstctl count displayed)" -eq "$1" ]; }

# received TEXT: dunst was handed a notification with exactly this body.
received() { grep -qxF "	body: '$1'" "$work/dunst.out"; }
received_count() { grep -c "^	body: " "$work/dunst.out" || true; }

# The helper's pid while it holds its lock (the lock file holds its pid).
helper_pid() {
  local pid
  pid=$(cat "$1/reminders.lock" 2>/dev/null) || return 1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && echo "$pid"
}
helper_gone() { ! helper_pid "$1" >/dev/null; }

pending_count() {
  python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["pending"]))' "$1/reminders.json" 2>/dev/null || echo 0
}
has_pending() { [ "$(pending_count "$1")" -eq "$2" ]; }

# The fire time in milliseconds of the pending reminder with this text.
fire_at() {
  python3 -c 'import json,sys
for e in json.load(open(sys.argv[1]))["pending"]:
    if e["text"] == sys.argv[2]: print(e["fire_at_ms"]); break' "$1/reminders.json" "$2"
}

now_ms() { date +%s%3N; }

# Stops what the test started (a helper outlives the game by design), then removes the folders.
end_session() {
  local dir pid
  for dir in "$@"; do
    if pid=$(helper_pid "$dir"); then kill "$pid" 2>/dev/null || true; fi
  done
  if [ -n "${game_pid:-}" ]; then kill -9 "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  [ -n "${dunst_pid:-}" ] && kill "$dunst_pid" 2>/dev/null || true
  rm -rf "$work"
}
