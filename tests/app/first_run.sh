#!/usr/bin/env bash
# Runs the built game as a newcomer would: headless, a fixed frame rate, a few frames, on an empty
# per-user folder. Usage: first_run.sh <vantaro executable> fresh|legacy
#   fresh:  an empty folder must reach onboarding.
#   legacy: a save whose box has monsters and no "onboarded" must be rewritten as onboarded and legacy.
set -euo pipefail
exe="$1"
case_name="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/vantaro"
save="$home/vantaro/save.json"
if [ "$case_name" = legacy ]; then
    printf '%s' '{"box": [{"uid": 1, "form": "drake_fire_1", "level": 4}], "next_uid": 2, "gems": 77}' >"$save"
fi
out="$(env -u VANTARO_AUTOTEST XDG_DATA_HOME="$home" "$exe" --headless --fixed-fps=60 --frames=30 2>&1)" || {
    echo "$out"
    echo "the game exited with an error"
    exit 1
}
echo "$out"
fail() { echo "FAILED: $1"; exit 1; }
# The start-up benchmark times the game to this line.
grep -q 'first frame drawn' <<<"$out" || fail "no first frame line"
case "$case_name" in
    fresh)
        grep -q 'start-up: opening "onboard"' <<<"$out" || fail "a fresh run did not open onboarding"
        ;;
    legacy)
        grep -q 'start-up: opening "home"' <<<"$out" || fail "a legacy save did not open home"
        grep -q '"onboarded":true' "$save" || fail "the save was not rewritten with onboarded"
        grep -q '"legacy":true' "$save" || fail "the save was not rewritten with legacy"
        grep -q '"gems":77' "$save" || fail "the rewritten save lost the player's gems"
        [ "$(stat -c %a "$save")" = 600 ] || fail "the save is readable by others"
        ;;
    *) fail "unknown case $case_name" ;;
esac
echo "OK $case_name"
