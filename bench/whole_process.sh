#!/usr/bin/env bash
# Whole-process cost of the game window against the bare SDL baseline (bench/bare_sdl.cpp), both
# under one Xvfb, each on the drawing path it measures for itself (the same one; checked), runs
# interleaved in pairs:
#   - CPU seconds (user+sys) and peak resident memory of a 20 s run: the pet asleep (only its
#     sleep animation and the size text change), wandering, and with about ten pellets;
#   - exec to the first presented frame (--first-frame-exit), its peak memory, and exec to exit
#     (the whole process a player waits for), warm and cold picture cache.
#
#   bench/whole_process.sh [BUILD_DIR]        (default ./build)
#
# Environment: WHOLE_PROCESS_SECONDS (20), WHOLE_PROCESS_RUNS (3), WHOLE_PROCESS_STARTS (5).
set -euo pipefail

build=${1:-./build}
build=$(cd "$build" && pwd)
game=$build/hamster
bare=$build/bench/bare_sdl
run_seconds=${WHOLE_PROCESS_SECONDS:-20}
runs=${WHOLE_PROCESS_RUNS:-3}
starts=${WHOLE_PROCESS_STARTS:-5}

for exe in "$game" "$bare"; do
    [[ -x $exe ]] || { echo "whole_process: no executable $exe (build the project first)" >&2; exit 2; }
done
for tool in xvfb-run /usr/bin/time awk; do
    command -v "$tool" >/dev/null || { echo "whole_process: $tool is missing" >&2; exit 2; }
done

# Both programs must share one X server, so the script re-runs itself under a single xvfb-run.
if [[ -z ${HAMSTER_WHOLE_PROCESS_INNER:-} ]]; then
    export HAMSTER_WHOLE_PROCESS_INNER=1
    exec xvfb-run -a -s "-screen 0 540x960x24" bash "$0" "$build"
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/hamster-whole-process.XXXXXX")
# The game starts its reminder helper whenever it leaves with reminders to keep; the ones started
# for these runs end with them, and none is left to wake on a far reminder.
end_reminders() {
    local pids
    pids=$(pgrep -f -- "hamster-reminder --data-dir $tmp/" || true)
    [[ -z $pids ]] || kill $pids 2>/dev/null || true
}
trap 'end_reminders; rm -rf "$tmp"' EXIT

export SDL_AUDIODRIVER=dummy
unset SDL_RENDER_DRIVER
# Nothing of the game's may land in the user's home (its log, caches, autostart entry) or reach
# the desktop's session bus.
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/share
export DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/no-bus

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# measure NAME CMD...: runs CMD under GNU time; sets cpu (user+sys seconds), rss (KiB), out (stdout
# file) and ended (CLOCK_REALTIME nanoseconds as the process had ended, before this script's own
# bookkeeping: a process or two of its own would otherwise count to every program's exit).
measure() {
    local name=$1
    shift
    out=$tmp/$name.out
    if ! /usr/bin/time -f "%U %S %M" -o "$tmp/$name.time" "$@" >"$out" 2>"$tmp/$name.err"; then
        echo "whole_process: $name failed: $*" >&2
        tail -n 20 "$tmp/$name.err" >&2
        exit 1
    fi
    ended=$(( ${EPOCHREALTIME/[.,]/} * 1000 ))
    end_reminders
    read -r user sys rss <"$tmp/$name.time"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
}

# A device that has been greeted already (a first launch passes through the push scene before its
# two greetings), its clock ten minutes back, so every window run is a usual later launch: the
# growth report opens and the pet wanders in state NORMAL.
seed=$tmp/seed
if ! printf 'frames 12\nanswer positive\nanswer positive\nwait 1\n' |
    "$game" --headless --data-dir "$seed" --now "$(date -u -d '-10 min' +%Y-%m-%dT%H:%M:%SZ)" --script - >"$tmp/seed.out"; then
    echo "whole_process: greeting the seed device failed:" >&2
    grep '"error"' "$tmp/seed.out" >&2 || tail -n 5 "$tmp/seed.out" >&2
    exit 1
fi
fresh_data() { rm -rf "$tmp/data"; cp -r "$seed" "$tmp/data"; echo "$tmp/data"; }

# The report opens in the first frames; it is answered once it is up. The long final wait leaves
# the end to --seconds, so that every run lasts the same time.
wander=$tmp/wander.script
printf 'wait 0.2\nanswer positive\nwait 1000\n' >"$wander"
# The pet eats about one pellet in 2.2 s, so after the first ten one more falls every 2 s,
# which keeps the cage near ten for the whole run.
pellets=$tmp/pellets.script
{
    printf 'wait 0.2\nanswer positive\nwait 0.5\n'
    for _ in $(seq 10); do echo "button food"; done
    for _ in $(seq 9); do printf 'wait 2\nbutton food\n'; done
    echo "wait 1000"
} >"$pellets"

# With this seed the pet falls asleep at launch (one launch in ten does) and sleeps for an hour.
asleep_seed=6

# Each program measures its drawing path once and keeps the answer, as on a player's machine;
# these first runs do that, so that no measured run pays for the probe.
"$game" --seed "$asleep_seed" --first-frame-exit --data-dir "$(fresh_data)" >/dev/null 2>"$tmp/path.game"
"$bare" --first-frame-exit >/dev/null 2>"$tmp/path.bare"
game_path=$(grep -o 'SDL renderer: [a-z0-9]*' "$tmp/path.game" | awk '{ print $3 }')
bare_path=$(grep -o 'renderer [a-z0-9]*' "$tmp/path.bare" | awk '{ print $2 }')
echo "drawing path: game $(grep 'SDL renderer' "$tmp/path.game"); bare_sdl: $(grep renderer "$tmp/path.bare")"
[[ $game_path == "$bare_path" ]] || { echo "whole_process: the game draws with $game_path, bare_sdl with $bare_path" >&2; exit 1; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average before: $(load)"

declare -a asleep_cpu asleep_rss wander_cpu wander_rss pellets_cpu pellets_rss bare_cpu bare_rss
for i in $(seq "$runs"); do
    measure "asleep$i" "$game" --seed "$asleep_seed" --seconds "$run_seconds" --data-dir "$(fresh_data)" --script-window "$wander"
    asleep_cpu+=("$cpu") asleep_rss+=("$rss")
    grep -q 'SetPlayerAnimation:Sleep' "$tmp/asleep$i.err" || echo "whole_process: run $i: the pet did not fall asleep" >&2
    echo "run $i game (pet asleep): cpu ${cpu}s rss ${rss}KiB ($(grep -o 'frames run.*' "$tmp/asleep$i.err"))"
    measure "bare$i" "$bare" --seconds "$run_seconds"
    bare_cpu+=("$cpu") bare_rss+=("$rss")
    echo "run $i bare_sdl: cpu ${cpu}s rss ${rss}KiB ($(grep '^frames' "$out"))"
    measure "wander$i" "$game" --seed 1 --seconds "$run_seconds" --data-dir "$(fresh_data)" --script-window "$wander"
    wander_cpu+=("$cpu") wander_rss+=("$rss")
    echo "run $i game (pet wandering): cpu ${cpu}s rss ${rss}KiB ($(grep -o 'frames run.*' "$tmp/wander$i.err"))"
    measure "pellets$i" "$game" --seed 1 --seconds "$run_seconds" --data-dir "$(fresh_data)" --script-window "$pellets"
    pellets_cpu+=("$cpu") pellets_rss+=("$rss")
    echo "run $i game (ten pellets): cpu ${cpu}s rss ${rss}KiB ($(grep -o 'frames run.*' "$tmp/pellets$i.err"))"
done

# Wall time from exec to exit, in microseconds, from the date taken just before the process to the
# moment GNU time has reaped it.
declare -a wall
timed() {
    local start
    start=$(date +%s%N)
    # The programs time their first frame from here: /proc's start time is only as fine as a tick.
    HAMSTER_LAUNCHED_NS=$start measure "$@"
    wall=$(( (ended - start) / 1000 ))
}

# The first launch after an install finds no picture cache of its own (it reads the pictures baked
# at build time); later launches read them back from the user's cache. Both are timed: cold with
# the game's cache folder removed, warm with it filled. Only the game's folder is removed: Mesa keeps
# its shader cache in the same place for every program, the baseline included, so wiping it would
# time Mesa's first run rather than the game's. A cold picture cache keeps the font choice and the
# font copies (an update's new pictures leave them be); the first launch of all, with neither, is
# timed beside it.
declare -a game_fresh game_cold game_cold_exit game_first game_first_exit game_first_rss bare_first bare_first_exit bare_first_rss
for i in $(seq "$starts"); do
    rm -rf "$XDG_CACHE_HOME/hamster/pictures" "$XDG_CACHE_HOME/hamster/fonts"
    timed "gamefresh$i" "$game" --first-frame-exit --data-dir "$(fresh_data)"
    game_fresh+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")")
    rm -rf "$XDG_CACHE_HOME/hamster/pictures"
    timed "gamecold$i" "$game" --first-frame-exit --data-dir "$(fresh_data)"
    game_cold+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")") game_cold_exit+=("$wall")
    timed "gamefirst$i" "$game" --first-frame-exit --data-dir "$(fresh_data)"
    game_first+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")") game_first_rss+=("$rss") game_first_exit+=("$wall")
    timed "barefirst$i" "$bare" --first-frame-exit
    bare_first+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")") bare_first_rss+=("$rss") bare_first_exit+=("$wall")
    echo "start $i: game no cache ${game_fresh[-1]}us, cold ${game_cold[-1]}us (exit ${game_cold_exit[-1]}us), warm ${game_first[-1]}us (exit ${game_first_exit[-1]}us) ${game_first_rss[-1]}KiB, bare_sdl ${bare_first[-1]}us (exit ${bare_first_exit[-1]}us) ${bare_first_rss[-1]}KiB"
done
echo "load average after: $(load)"

row() { printf '%-36s %12s %12s %10s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
bc=$(median "${bare_cpu[@]}") br=$(median "${bare_rss[@]}")
echo
echo "medians: $runs runs of ${run_seconds}s, $starts starts; drawing path: $game_path, under Xvfb"
printf '%-36s %12s %12s %10s\n' "" "game" "bare_sdl" "game/bare"
row "CPU s, pet asleep" "$(median "${asleep_cpu[@]}")" "$bc"
row "CPU s, pet wandering" "$(median "${wander_cpu[@]}")" "$bc"
row "CPU s, ten pellets" "$(median "${pellets_cpu[@]}")" "$bc"
row "peak RSS KiB, pet asleep" "$(median "${asleep_rss[@]}")" "$br"
row "peak RSS KiB, pet wandering" "$(median "${wander_rss[@]}")" "$br"
row "peak RSS KiB, ten pellets" "$(median "${pellets_rss[@]}")" "$br"
row "exec to first frame, ms (warm)" "$(ms "$(median "${game_first[@]}")")" "$(ms "$(median "${bare_first[@]}")")"
row "exec to first frame, ms (cold)" "$(ms "$(median "${game_cold[@]}")")" "$(ms "$(median "${bare_first[@]}")")"
row "exec to first frame, ms (no cache)" "$(ms "$(median "${game_fresh[@]}")")" "$(ms "$(median "${bare_first[@]}")")"
row "exec to exit, ms (warm)" "$(ms "$(median "${game_first_exit[@]}")")" "$(ms "$(median "${bare_first_exit[@]}")")"
row "exec to exit, ms (cold)" "$(ms "$(median "${game_cold_exit[@]}")")" "$(ms "$(median "${bare_first_exit[@]}")")"
row "peak RSS KiB, to first frame" "$(median "${game_first_rss[@]}")" "$(median "${bare_first_rss[@]}")"
