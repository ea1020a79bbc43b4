#!/usr/bin/env bash
# Runs the built game against the loopback game server, as a developer would for local play:
# the server on a free port, the game headless with "--api=", and then the save must hold the events
# schedule with its clock offset, fetched once at start-up.
# Usage: online_run.sh <vantaro executable> <vantaro_devserver executable>
set -euo pipefail
exe="$1"
server="$2"
home="$(mktemp -d)"
out="$home/server.out"
"$server" --port=0 >"$out" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 100); do
    grep -q listening "$out" 2>/dev/null && break
    sleep 0.05
done
base="$(sed -n 's/^devserver listening on //p' "$out")"
[ -n "$base" ] || { echo "FAILED: the devserver did not start"; exit 1; }
mkdir -p "$home/vantaro"
# Real frame pacing (no --fixed-fps), so the answer has time to come within the run.
env -u VANTARO_AUTOTEST XDG_DATA_HOME="$home" "$exe" --headless --frames=120 "--api=$base" >"$home/game.out" 2>&1 || {
    cat "$home/game.out"
    echo "FAILED: the game exited with an error"
    exit 1
}
save="$home/vantaro/save.json"
grep -q '"events_cache":{[^}]*"now"' "$save" || { cat "$home/game.out"; echo "FAILED: no events schedule in the save"; exit 1; }
grep -q '"clock_offset"' "$save" || { echo "FAILED: the schedule has no clock offset"; exit 1; }
echo "OK online"
