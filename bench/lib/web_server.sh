# Sourced by the web benchmarks: a work folder removed on exit, the browser driver installed, and
# the notice server serving "$work/web" on a free loopback port ($url, $server_pid).
#   web_bench_setup PREFIX     makes $work (and the exit trap)
#   web_bench_serve SERVER     starts the server on "$work/web" and waits for its address
web_bench_setup() {
  [ -d "$repo/tests/web/node_modules/playwright-core" ] || (cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  server_pid=
  trap web_bench_finish EXIT
}

web_bench_finish() {
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null && wait "$server_pid" 2> /dev/null || true
  rm -rf "$work"
}

web_bench_serve() {
  cp -r "$repo/bench/web-bare" "$work/web/bare"
  "$1" serve --listen 127.0.0.1:0 --store "sqlite:$work/store.sqlite3" --web-root "$work/web" \
    > "$work/first-line" 2> "$work/server.log" &
  server_pid=$!
  url=
  for _ in $(seq 1 500); do
    url=$(sed -n '1s/^listening on //p' "$work/first-line")
    [ -n "$url" ] && break
    sleep 0.01
  done
  [ -n "$url" ] || { cat "$work/server.log" >&2; exit 1; }
}
