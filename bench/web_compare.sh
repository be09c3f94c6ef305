#!/usr/bin/env bash
# Builds of the web game against each other and the bare page, interleaved start by start from one
# notice server on loopback (bench/web_compare.mjs): a reload's first frame, medians and ranges.
#   bench/web_compare.sh ROUNDS NOTICE_SERVER WEB_DIR...
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=$1 server_bin=$(realpath "$2")
shift 2
. "$repo/bench/lib/web_server.sh"
web_bench_setup web-compare
mkdir "$work/web"
names=()
for dir in "$@"; do
  [ -f "$dir/index.html" ] || { echo "web_compare.sh: no web game at $dir" >&2; exit 1; }
  name=b${#names[@]}
  cp -r "$dir" "$work/web/$name"
  names+=("$name")
  echo "$name: $dir ($(stat -c %s "$dir/hamster.wasm") bytes of wasm, $(stat -c %s "$dir/hamster.js") of JavaScript)" >&2
done
web_bench_serve "$server_bin"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
node "$repo/bench/web_compare.mjs" "$url" "$rounds" "${names[@]}" bare
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
