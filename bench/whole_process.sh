#!/usr/bin/env bash
# Whole-process cost of the game window against the bare SDL baseline (bench/bare_sdl.cpp), both
# under one Xvfb with the software renderer:
#   - CPU seconds (user+sys) and peak resident memory of a 20 s run, the game with the pet
#     wandering and, as a second variant, with about ten pellets in the cage;
#   - the time from exec to the first presented frame (--first-frame-exit) and its peak memory.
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
trap 'rm -rf "$tmp"' EXIT

export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# The game's log file goes to the state folder; keep it out of the user's home.
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# measure NAME CMD...: runs CMD under GNU time; sets cpu (user+sys seconds), rss (KiB) and out (stdout file).
measure() {
    local name=$1
    shift
    out=$tmp/$name.out
    if ! /usr/bin/time -f "%U %S %M" -o "$tmp/$name.time" "$@" >"$out" 2>"$tmp/$name.err"; then
        echo "whole_process: $name failed: $*" >&2
        tail -n 20 "$tmp/$name.err" >&2
        exit 1
    fi
    read -r user sys rss <"$tmp/$name.time"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
}

# A device that has been greeted already, its clock ten minutes back, so every window run is a
# usual later launch: the growth report opens and the pet wanders in state NORMAL.
seed=$tmp/seed
printf 'frames 3\nanswer positive\nanswer positive\nwait 1\n' |
    "$game" --headless --data-dir "$seed" --now "$(date -u -d '-10 min' +%Y-%m-%dT%H:%M:%SZ)" --script - >"$tmp/seed.out"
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

declare -a wander_cpu wander_rss pellets_cpu pellets_rss bare_cpu bare_rss
for i in $(seq "$runs"); do
    measure "wander$i" "$game" --software --seconds "$run_seconds" --data-dir "$(fresh_data)" --script-window "$wander"
    wander_cpu+=("$cpu") wander_rss+=("$rss")
    echo "run $i game (pet wandering): cpu ${cpu}s rss ${rss}KiB"
    measure "bare$i" "$bare" --seconds "$run_seconds" --software
    bare_cpu+=("$cpu") bare_rss+=("$rss")
    echo "run $i bare_sdl: cpu ${cpu}s rss ${rss}KiB ($(grep '^frames' "$out"))"
    measure "pellets$i" "$game" --software --seconds "$run_seconds" --data-dir "$(fresh_data)" --script-window "$pellets"
    pellets_cpu+=("$cpu") pellets_rss+=("$rss")
    echo "run $i game (ten pellets): cpu ${cpu}s rss ${rss}KiB"
done

# The first launch after an install finds no picture cache of its own (it reads the pictures baked
# at build time); later launches read them back from the user's cache. Both are timed: cold with
# the game's cache folder removed, warm with it filled. Only the game's folder is removed: Mesa keeps
# its shader cache in the same place for every program, the baseline included, so wiping it would
# time Mesa's first run rather than the game's.
declare -a game_cold game_first game_first_rss bare_first bare_first_rss
"$bare" --software --first-frame-exit >/dev/null
for i in $(seq "$starts"); do
    rm -rf "$XDG_CACHE_HOME/hamster"
    measure "gamecold$i" "$game" --software --first-frame-exit --data-dir "$(fresh_data)"
    game_cold+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")")
    measure "gamefirst$i" "$game" --software --first-frame-exit --data-dir "$(fresh_data)"
    game_first+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")") game_first_rss+=("$rss")
    measure "barefirst$i" "$bare" --software --first-frame-exit
    bare_first+=("$(awk '$1 == "first_frame_us" { print $2 }' "$out")") bare_first_rss+=("$rss")
    echo "start $i: game cold ${game_cold[-1]}us, warm ${game_first[-1]}us ${game_first_rss[-1]}KiB, bare_sdl ${bare_first[-1]}us ${bare_first_rss[-1]}KiB"
done

row() { printf '%-36s %12s %12s %10s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
bc=$(median "${bare_cpu[@]}") br=$(median "${bare_rss[@]}")
echo
echo "medians: $runs runs of ${run_seconds}s, $starts starts; software renderer under Xvfb"
printf '%-36s %12s %12s %10s\n' "" "game" "bare_sdl" "game/bare"
row "CPU s, pet wandering" "$(median "${wander_cpu[@]}")" "$bc"
row "CPU s, ten pellets" "$(median "${pellets_cpu[@]}")" "$bc"
row "peak RSS KiB, pet wandering" "$(median "${wander_rss[@]}")" "$br"
row "peak RSS KiB, ten pellets" "$(median "${pellets_rss[@]}")" "$br"
row "exec to first frame, ms (warm)" "$(ms "$(median "${game_first[@]}")")" "$(ms "$(median "${bare_first[@]}")")"
row "exec to first frame, ms (cold)" "$(ms "$(median "${game_cold[@]}")")" "$(ms "$(median "${bare_first[@]}")")"
row "peak RSS KiB, to first frame" "$(median "${game_first_rss[@]}")" "$(median "${bare_first_rss[@]}")"
