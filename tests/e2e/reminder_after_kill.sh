#!/usr/bin/env bash
# The game schedules its reminders on leaving and is killed with SIGKILL; the reminder helper goes
# on and the notification daemon receives each exact text at its time, not before. Then a log-out
# stops the helper and the autostart entry brings it back for the next reminder. Delays are
# shortened by the test-only --reminder-delay-scale.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/notification_session.sh"
run_in_session "$here/$(basename "$0")" "$@"

bin=$1
private_home
data=$work/data
trap 'end_session "$data"' EXIT
start_dunst

# 69120 s (the first feeding reminder) becomes 4 s, 207360 s (feed now) 12 s.
scale=0.00005787
printf 'wait 1\nbackground\nwait 120\n' > "$work/script"
"$bin" --lang en --data-dir "$data" --reminder-delay-scale "$scale" --script-window "$work/script" \
  2> "$work/game.log" &
game_pid=$!
wait_until 20 has_pending "$data" 53 || { echo "the game did not schedule 53 reminders"; cat "$work/game.log"; exit 1; }
feed_at=$(fire_at "$data" "Hamster requests to feed.")
urgent_at=$(fire_at "$data" "Feed now! Hamster is dying!")
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=

helper=$(helper_pid "$data") || { echo "no reminder helper runs after the kill"; exit 1; }
grep -q "^Exec=.*hamster-reminder\" --data-dir \"$data\"$" "$XDG_CONFIG_HOME"/autostart/hamster-reminder-*.desktop ||
  { echo "no autostart entry for the pending reminders"; ls -R "$XDG_CONFIG_HOME"; exit 1; }
[ "$(received_count)" -eq 0 ] || { echo "a reminder came before its time"; cat "$work/dunst.out"; exit 1; }

check_arrival() {
  local text=$1 due=$2
  wait_until 30 received "$text" || { echo "never received: $text"; cat "$work/dunst.out"; cat "$XDG_STATE_HOME/hamster/reminder.log"; exit 1; }
  local at
  at=$(now_ms)
  # Polled every 0.1 s: it must not come before its time, nor long after.
  [ "$at" -ge "$due" ] || { echo "$text came $((due - at)) ms early"; exit 1; }
  [ "$at" -le $((due + 2500)) ] || { echo "$text came $((at - due)) ms late"; exit 1; }
}
check_arrival "Hamster requests to feed." "$feed_at"
kill -0 "$helper" || { echo "the helper ended with reminders still pending"; exit 1; }

# A log-out stops the helper; the schedule and the autostart entry stay for the next login.
kill -TERM "$helper"
wait_until 10 helper_gone "$data" || { echo "the helper did not end on SIGTERM"; exit 1; }
has_pending "$data" 52 || { echo "a log-out lost reminders"; exit 1; }
entry=$(ls "$XDG_CONFIG_HOME"/autostart/hamster-reminder-*.desktop)
# The next login: the session starts what the entry's Exec line says (plain paths here, so the
# desktop-entry quoting reads like the shell's).
exec_line=$(sed -n 's/^Exec=//p' "$entry")
eval "set -- $exec_line"
setsid "$@" < /dev/null > /dev/null 2>&1 &
wait_until 10 helper_pid "$data" > /dev/null || { echo "the autostart entry did not start a helper"; exit 1; }
check_arrival "Feed now! Hamster is dying!" "$urgent_at"
grep -qxF "	urgency: NORMAL" "$work/dunst.out" || { echo "high importance is not shown as normal urgency"; exit 1; }
grep -qxF "	summary: ''" "$work/dunst.out" || { echo "the title is not empty"; exit 1; }
grep -q "^	icon: '.*/icon_1.svg'$" "$work/dunst.out" || { echo "the large icon is not the picture shown"; exit 1; }
[ "$(received_count)" -eq 2 ] || { echo "expected exactly two reminders so far"; cat "$work/dunst.out"; exit 1; }
has_pending "$data" 51 || { echo "shown reminders are still pending"; exit 1; }
echo "reminders after a kill ok"
