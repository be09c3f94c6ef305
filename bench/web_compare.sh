#!/usr/bin/env bash
# Builds of the web game against each other and the bare page, interleaved start by start from one
# notice server on loopback (bench/web_compare.mjs): a reload's first frame, medians and ranges.
#   bench/web_compare.sh ROUNDS NOTICE_SERVER WEB_DIR...
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rounds=$1 server_bin=$(realpath "$2")
shift 2
[ -d "$repo/tests/web/node_modules/playwright-core" ] || (cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
work=$(mktemp -d "${TMPDIR:-/tmp}/web-compare.XXXXXX")
server_pid=
finish() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null && wait "$server_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap finish EXIT
mkdir "$work/web"
names=()
for dir in "$@"; do
  [ -f "$dir/index.html" ] || { echo "web_compare.sh: no web game at $dir" >&2; exit 1; }
  name=b${#names[@]}
  cp -r "$dir" "$work/web/$name"
  names+=("$name")
  echo "$name: $dir ($(stat -c %s "$dir/hamster.wasm") bytes of wasm, $(stat -c %s "$dir/hamster.js") of JavaScript)" >&2
done
cp -r "$repo/bench/web-bare" "$work/web/bare"
"$server_bin" serve --listen 127.0.0.1:0 --store "sqlite:$work/store.sqlite3" --web-root "$work/web" \
  > "$work/first-line" 2> "$work/server.log" &
server_pid=$!
url=
for _ in $(seq 1 500); do
  url=$(sed -n '1s/^listening on //p' "$work/first-line")
  [ -n "$url" ] && break
  sleep 0.01
done
[ -n "$url" ] || { cat "$work/server.log" >&2; exit 1; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
node "$repo/bench/web_compare.mjs" "$url" "$rounds" "${names[@]}" bare
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
