#!/usr/bin/env bash
# Starting the game cancels the reminders still pending and closes the ones shown: after the first
# reminder is on screen the game is started again; the shown one disappears, the helper ends,
# the autostart entry goes, and the next reminder never comes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/notification_session.sh"
run_in_session "$here/$(basename "$0")" "$@"

bin=$1
private_home
data=$work/data
trap 'end_session "$data"' EXIT
start_dunst

# 69120 s becomes 3.5 s and 207360 s 10.4 s: time enough to start the game in between.
scale=0.00005
printf 'wait 1\nbackground\nquit\n' > "$work/leave.script"
timeout 30 "$bin" --lang ja --data-dir "$data" --reminder-delay-scale "$scale" --script-window "$work/leave.script" \
  2> "$work/leave.log" || { cat "$work/leave.log"; exit 1; }
has_pending "$data" 53 || { echo "leaving did not schedule 53 reminders"; exit 1; }
urgent_at=$(fire_at "$data" "急いで餌をあげてください！　ハムスターが死んでしまいそうです！")
[ -n "$urgent_at" ] || { echo "the urgent Japanese text is not scheduled byte for byte"; exit 1; }
wait_until 15 received "ハムスターが餌を欲しがっています。" || { echo "the first reminder never came"; cat "$work/dunst.out"; exit 1; }
wait_until 5 displayed 1 || { echo "the first reminder is not on screen"; exit 1; }
ls "$XDG_CONFIG_HOME"/autostart/hamster-reminder-*.desktop >/dev/null

printf 'wait 30\n' > "$work/play.script"
"$bin" --lang ja --data-dir "$data" --script-window "$work/play.script" 2> "$work/play.log" &
game_pid=$!
wait_until 15 displayed 0 || { echo "the shown reminder was not closed"; cat "$work/play.log"; exit 1; }
wait_until 10 has_pending "$data" 0 || { echo "reminders are still pending after the start"; exit 1; }
wait_until 10 helper_gone "$data" || { echo "the reminder helper still runs"; exit 1; }
! ls "$XDG_CONFIG_HOME"/autostart/hamster-reminder-*.desktop 2>/dev/null || { echo "the autostart entry stayed"; exit 1; }
# Past the time of the second reminder nothing more has come.
while [ "$(now_ms)" -lt $((urgent_at + 1500)) ]; do sleep 0.2; done
[ "$(received_count)" -eq 1 ] || { echo "a cancelled reminder was shown"; cat "$work/dunst.out"; exit 1; }
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
echo "reminders cancelled on start ok"
