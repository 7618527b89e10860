#!/usr/bin/env bash
# Two tycoon-server processes on one PostgreSQL, for deploy/nginx.conf's two upstream lines
# (ports 8080 and 8081): they share the price history and the synced games. Stops both on Ctrl-C.
#   DATABASE=postgresql://tycoon@127.0.0.1/hashfarms SITE=/srv/hash-farms/site \
#     SETTINGS=/etc/hash-farms/game.json deploy/two-servers-postgres.sh
# The password goes in ~/.pgpass or PGPASSWORD, never in DATABASE (a command line is public).
set -euo pipefail
: "${DATABASE:?DATABASE=postgresql://... names the shared database}"
: "${SITE:?SITE names the web build's site folder}"
server=${SERVER:-tycoon-server}
settings=()
[ -z "${SETTINGS:-}" ] || settings=(--settings "$SETTINGS")

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait' EXIT INT TERM
for port in 8080 8081; do
  "$server" --web "$SITE" --port "$port" --trusted-proxy 127.0.0.1 --max-per-client 4096 \
    --database "$DATABASE" "${settings[@]}" &
  pids+=($!)
done
wait -n
