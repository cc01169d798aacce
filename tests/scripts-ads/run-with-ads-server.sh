#!/bin/sh
# Plays a script with the local ads server running: starts borrik-ads-server on an ephemeral port
# with a fresh data folder, waits (bounded) for its port file, runs the app headless pointed at it
# through --ads-server/--ads-ca, and stops the server whatever the app's outcome.
#
# usage: run-with-ads-server.sh SERVER APP SCRIPT WORKDIR LOG
set -eu
server=$1
app=$2
script=$3
work=$4
log=$5

rm -rf "$work"
mkdir -p "$work/server" "$work/app"
"$server" --data-dir "$work/server" --port 0 > "$work/server.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT INT TERM

tries=0
while [ ! -s "$work/server/port" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "run-with-ads-server: the ads server stopped before listening:" >&2
        cat "$work/server.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
        echo "run-with-ads-server: no port file from the ads server after 15 s" >&2
        cat "$work/server.log" >&2
        exit 1
    fi
    sleep 0.05
done
port=$(cat "$work/server/port")

status=0
"$app" --headless --data-dir "$work/app" --ads-server "https://127.0.0.1:$port" \
    --ads-ca "$work/server/ca.pem" --script "$script" --log "$log" || status=$?
if [ "$status" -ne 0 ]; then
    echo "run-with-ads-server: the app failed ($status); server log:" >&2
    cat "$work/server.log" >&2
fi
exit "$status"
