#!/usr/bin/env bash
# The web game's benchmarks in headless Chromium against bench/web-bare: download size, time to the
# first frame, and idle CPU with the pet asleep (bench/web_bench.mjs). Serves a copy of the built
# game with the bare page beside it from the notice server, on loopback.
#   bench/web.sh [WEB_DIR] [NOTICE_SERVER] [STARTS] [IDLE_RUNS] [IDLE_SECONDS]
# Defaults: build-web/web, build/server/notice-server, 5, 3, 20.
#   bench/web.sh --profile [WEB_DIR] [NOTICE_SERVER] [RUNS]
# prints where a first visit's and a reload's time goes instead (bench/web_profile.mjs).
set -euo pipefail
profile=
[ "${1:-}" = --profile ] && { profile=1; shift; }
repo=$(cd "$(dirname "$0")/.." && pwd)
web=$(realpath "${1:-$repo/build-web/web}")
server_bin=$(realpath "${2:-$repo/build/server/notice-server}")
[ -f "$web/index.html" ] || { echo "web.sh: no web game at $web (scripts/build-web)" >&2; exit 1; }
[ -x "$server_bin" ] || { echo "web.sh: no notice server at $server_bin" >&2; exit 1; }
. "$repo/bench/lib/web_server.sh"
web_bench_setup web-bench
cp -r "$web" "$work/web"
web_bench_serve "$server_bin"
echo "web game: $(du -sb "$web/hamster.wasm" | cut -f1) bytes of wasm, $(du -sb "$web/hamster.js" | cut -f1) of JavaScript (uncompressed)" >&2
if [ -n "$profile" ]; then
  node "$repo/bench/web_profile.mjs" "$url" "${3:-1}"
else
  node "$repo/bench/web_bench.mjs" "$url" "${3:-5}" "${4:-3}" "${5:-20}"
fi
