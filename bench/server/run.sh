#!/usr/bin/env bash
# Notice-server benchmarks, side by side in one run, every client and server on loopback:
#   1. the notice list the game fetches (GET /?appid=hamster&osname=android&version=2.1) with wrk
#      at 100 keep-alive connections: notice-server against nginx serving the same reply body as a
#      static file (goal: at least 0.8x nginx's requests per second) and against a small Node http
#      server of the same route (goal: at least 3x);
#   2. transfer codes made per second (GET /dataTransfer_add) on SQLite (goal: at least 5000) and
#      on PostgreSQL (a throwaway cluster, fsync on);
#   3. notice-server's resident memory with 1000 idle connections open, and one request served
#      meanwhile.
#
#   bench/server/run.sh [BUILD_DIR]        (default ./build, with notice-server built in it)
#
# Environment: BENCH_SECONDS (10) per wrk run; BENCH_ROUNDS (3) alternating rounds of the list, the
# median reported; BENCH_THREADS (4) notice-server threads and nginx workers (Node is one process);
# WRK_THREADS (4); BENCH_IDLE (1000) idle connections. NOTICE_SERVER_TEST_PG may name a database
# (the tables go in a schema of their own, dropped afterwards); otherwise one is started.
# Needs wrk, nginx, node, python3, curl and PostgreSQL (scripts/install-deps installs them).
# Prints a Markdown table; bench/server/RESULTS.md keeps figures of a run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
server_bin=$build/server/notice-server
[ -x "$server_bin" ] || { echo "run.sh: build notice-server first ($server_bin)" >&2; exit 2; }

if [ -z "${NOTICE_SERVER_TEST_PG:-}" ]; then
  WITH_POSTGRES_FSYNC=on exec "$root/scripts/with-postgres" "$0" "$build"
fi

seconds=${BENCH_SECONDS:-10}
rounds=${BENCH_ROUNDS:-3}
threads=${BENCH_THREADS:-4}
wrk_threads=${WRK_THREADS:-4}
idle=${BENCH_IDLE:-1000}
query="appid=hamster&osname=android&version=2.1"
add_query="$query&name=Hamu%20%E3%83%8F%E3%83%A0&date_text=-8584372623195208192&user_id=abcde"

work=$(mktemp -d "${TMPDIR:-/tmp}/notice-bench.XXXXXX")
chmod 755 "$work"   # nginx's workers drop to an unprivileged user and read the file from here
pg_schema="bench_$$"
started=()
cleanup() {
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${started[@]}"; do wait "$p" 2>/dev/null || true; done
  psql -q "$NOTICE_SERVER_TEST_PG" -c "DROP SCHEMA IF EXISTS $pg_schema CASCADE" > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# start NAME CMD... : runs CMD in the background, waits for its "listening on URL" first line and
# sets $url and $pid.
start() {
  local name=$1
  shift
  "$@" > "$work/$name.out" 2> "$work/$name.err" &
  pid=$!
  started+=("$pid")
  for _ in $(seq 1 500); do
    url=$(sed -n '1s/^listening on //p' "$work/$name.out")
    [ -n "$url" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "run.sh: $name did not start:" >&2
  cat "$work/$name.err" >&2
  exit 1
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# measure URL CONNECTIONS : "requests/s p99" of one wrk run; a non-2xx reply or a socket error fails.
measure() {
  local out
  out=$(wrk -t"$wrk_threads" -c"$2" -d"${seconds}s" --latency "$1")
  if grep -qE 'Non-2xx|Socket errors' <<< "$out"; then
    echo "run.sh: errors measuring $1:" >&2
    echo "$out" >&2
    exit 1
  fi
  local rps p99
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")
  p99=$(awk '$1 == "99%" {print $2}' <<< "$out")
  echo "$rps $p99"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# The list: three notices, as an operator would publish them.
list_store="sqlite:$work/list.sqlite3"
"$server_bin" notice add --store "$list_store" --id 101 --text $'新しい家具が届きました！\nNew furniture has arrived!' \
  --link "https://example.com/news/101" > /dev/null
"$server_bin" notice add --store "$list_store" --id 102 --text "Maintenance on Sunday, 02:00-04:00 UTC." \
  --link "" > /dev/null
"$server_bin" notice add --store "$list_store" --id 103 --text "ハムスターの日キャンペーン / Hamster day" \
  --link "https://example.com/news/103" --image "https://example.com/news/103.png" > /dev/null

start notice-server "$server_bin" serve --listen 127.0.0.1:0 --store "$list_store" --threads "$threads"
ours_url="${url}?$query"
ours_pid=$pid
mkdir -p "$work/www"
curl -sf -o "$work/www/notices.json" "$ours_url"

port=$(free_port)
cat > "$work/nginx.conf" <<EOF
worker_processes $threads;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  keepalive_timeout 30s;
  types { }
  default_type "application/json; charset=utf-8";
  server {
    listen 127.0.0.1:$port;
    root $work/www;
    location = / { try_files /notices.json =404; }
  }
}
EOF
nginx -p "$work" -c "$work/nginx.conf" -e "$work/nginx-error.log" &
started+=("$!")
nginx_url="http://127.0.0.1:$port/?$query"
for _ in $(seq 1 500); do curl -sf -o /dev/null "$nginx_url" && break; sleep 0.01; done

start node node "$here/notices_server.js" "$work/www/notices.json"
node_url="${url}?$query"

for u in "$nginx_url" "$node_url"; do
  cmp -s "$work/www/notices.json" <(curl -sf "$u") || { echo "run.sh: $u does not serve the same body" >&2; exit 1; }
done

for r in $(seq 1 "$rounds"); do
  for who in nginx ours node; do
    var="${who}_url"
    measure "${!var}" 100 >> "$work/$who.list"
  done
done
ours_rps=$(cut -d' ' -f1 "$work/ours.list" | median)
nginx_rps=$(cut -d' ' -f1 "$work/nginx.list" | median)
node_rps=$(cut -d' ' -f1 "$work/node.list" | median)
p99_of() { awk -v m="$2" '$1 == m {print $2; exit}' "$work/$1.list"; }
kill "$ours_pid"
wait "$ours_pid" || true

# Transfer codes on each store, each run on an empty one.
start add-sqlite "$server_bin" serve --listen 127.0.0.1:0 --store "sqlite:$work/codes.sqlite3" --threads "$threads"
read -r sqlite_rps sqlite_p99 < <(measure "${url}dataTransfer_add?$add_query" 32)
kill "$pid"
wait "$pid" || true

psql -q "$NOTICE_SERVER_TEST_PG" -c "CREATE SCHEMA $pg_schema" > /dev/null
sep='?'
[[ "$NOTICE_SERVER_TEST_PG" == *\?* ]] && sep='&'
pg_store="$NOTICE_SERVER_TEST_PG${sep}options=-csearch_path%3D$pg_schema"
start add-pg "$server_bin" serve --listen 127.0.0.1:0 --store "$pg_store" --threads "$threads"
read -r pg_rps pg_p99 < <(measure "${url}dataTransfer_add?$add_query" 32)
kill "$pid"
wait "$pid" || true

# Memory with idle connections: after a warm-up request, then with the connections open.
start idle "$server_bin" serve --listen 127.0.0.1:0 --store "sqlite:$work/idle.sqlite3" --threads "$threads"
idle_pid=$pid
idle_url=$url
curl -sf -o /dev/null "${idle_url}?$query"
rss_before=$(rss_kib "$idle_pid")
hostport=${idle_url#http://}
hostport=${hostport%/}
python3 "$here/idle_connections.py" "${hostport%:*}" "${hostport##*:}" "$idle" 30 > "$work/idle-client.out" &
client_pid=$!
started+=("$client_pid")
for _ in $(seq 1 1000); do grep -q '^open' "$work/idle-client.out" && break; sleep 0.01; done
sleep 1
rss_idle=$(rss_kib "$idle_pid")
served=$(curl -s -o /dev/null -m 5 -w '%{http_code} %{time_total}' "${idle_url}?$query")
kill "$client_pid" 2>/dev/null || true

cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
echo "## notice-server benchmarks, $(date -u +%Y-%m-%d), $(nproc) CPUs ($cpu), wrk -t$wrk_threads, ${seconds} s a run"
echo
echo "Notice list, 100 keep-alive connections, median of $rounds alternating rounds ($(stat -c %s "$work/www/notices.json")-byte reply):"
echo
echo "| server | requests/s | p99 latency (median round) | notice-server / it | goal |"
echo "|---|---|---|---|---|"
printf '| notice-server, %s threads | %.0f | %s | | |\n' "$threads" "$ours_rps" "$(p99_of ours "$ours_rps")"
printf '| nginx, static file, %s workers | %.0f | %s | %.2fx | >= 0.8x |\n' "$threads" "$nginx_rps" \
  "$(p99_of nginx "$nginx_rps")" "$(awk -v a="$ours_rps" -v b="$nginx_rps" 'BEGIN {print a / b}')"
printf '| Node %s http, one process | %.0f | %s | %.2fx | >= 3x |\n' "$(node --version)" "$node_rps" \
  "$(p99_of node "$node_rps")" "$(awk -v a="$ours_rps" -v b="$node_rps" 'BEGIN {print a / b}')"
echo
echo "Transfer codes made, 32 connections, each on an empty store:"
echo
echo "| store | codes/s | p99 latency | goal |"
echo "|---|---|---|---|"
printf '| SQLite (WAL, synchronous=NORMAL) | %.0f | %s | >= 5000 |\n' "$sqlite_rps" "$sqlite_p99"
printf '| PostgreSQL %s (local cluster, fsync on) | %.0f | %s | |\n' \
  "$(psql -Atc 'SHOW server_version' "$NOTICE_SERVER_TEST_PG" | cut -d' ' -f1)" "$pg_rps" "$pg_p99"
echo
echo "Resident memory: $rss_before KiB after one request; $rss_idle KiB with $idle idle connections open" \
  "($(( (rss_idle - rss_before) * 1024 / idle )) bytes each); a request meanwhile: HTTP ${served% *} in ${served#* } s."
