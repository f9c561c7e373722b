#!/usr/bin/env bash
# `escape --autoplay` under a virtual X display on the shipped level: a short
# script of clicks plays in the real window at high speed, ends in the expected
# scene and leaves the game open until the window is closed; a failed expect
# ends the program with code 1 and the runner's message. Needs Xvfb.
# usage: xvfb_autoplay.sh ESCAPE
set -euo pipefail

escape=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

. "$(dirname "$0")/xvfb_start.sh"
make_work escape-xvfb-autoplay

fail() {
  echo "xvfb_autoplay: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do
    [ -f "$f" ] && { echo "--- $(basename "$f"):" >&2; cat "$f" >&2; }
  done
  exit 1
}

start_xvfb
# The player's own data folder, which the autoplay must leave alone.
export XDG_DATA_HOME="$work/home"
mkdir -p "$XDG_DATA_HOME"

cd "$root"
cat >"$work/short.script" <<SCRIPT
# Into the level through the story, a picture and a dump, then a relaunch
# back to the title and on again with Continue.
click Canvas/Title/NewGame
click Canvas/Confirm/Yes
wait 1.2
expect scene level
click Canvas/Root/Intro/Next
click Canvas/Root/Intro/Next
click Canvas/Root/Intro/Next
wait 1.2
expect active Canvas/Root/Intro false
expect active Canvas/Root/Nav/Right true
screenshot $work/level.png
dump $work/state.json
relaunch
expect scene start
click Canvas/Title/Continue
wait 1.2
expect scene level
SCRIPT

# 1. The script plays, then the game stays open for the player until the
# window closes (SDL turns the terminate signal into a quit).
"$escape" --autoplay "$work/short.script" --autoplay-speed 5 >"$work/play.out" 2>"$work/play.err" &
game_pid=$!
for _ in $(seq 300); do
  grep -q "the game is yours" "$work/play.out" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
grep -q 'autoplay: the script ended in scene "level"; the game is yours' "$work/play.out" ||
  fail "the script did not end in the level with the game left open"
kill -0 "$game_pid" 2>/dev/null || fail "the game did not stay open after the script"
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the game exited with $code after the window closed"
[ -s "$work/level.png" ] || fail "no screenshot"
grep -q '"name": "level"' "$work/state.json" || fail "the dump does not show the level"
[ -z "$(ls -A "$XDG_DATA_HOME")" ] || fail "the autoplay wrote into the player's data folder"

# 2. A failed expect ends the program at once with the runner's message.
printf 'click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\nexpect scene start\n' >"$work/wrong.script"
code=0
timeout 60 "$escape" --autoplay "$work/wrong.script" --autoplay-speed 5 --data-dir "$work/data" \
  >"$work/wrong.out" 2>"$work/wrong.err" || code=$?
[ "$code" -eq 1 ] || fail "a failed expect exited with $code, not 1"
grep -q "wrong.script:4: expect failed: scene start, got level" "$work/wrong.err" ||
  fail "the failed expect's message is missing"
[ -f "$work/data/prefs.sqlite" ] || fail "--data-dir was not used"

echo "xvfb_autoplay: the script played in the window, the game stayed open, a failed expect exited 1"
