#!/usr/bin/env bash
# The window game quits promptly on the terminate and interrupt signals (SDL turns
# them into the same quit as closing the window): the plain game on the title, and
# an autoplay stopped in the middle of a long script. Needs Xvfb.
# usage: xvfb_quit.sh ESCAPE
set -euo pipefail

escape=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

. "$(dirname "$0")/xvfb_start.sh"
make_work escape-xvfb-quit

fail() {
  echo "xvfb_quit: $*" >&2
  for f in "$work"/*.out; do
    [ -f "$f" ] && { echo "--- $(basename "$f"):" >&2; cat "$f" >&2; }
  done
  exit 1
}

start_xvfb
export XDG_DATA_HOME="$work/home"
export SDL_AUDIODRIVER=dummy
cd "$root"

# Far longer than the test: only the signal can end it.
printf 'click Canvas/Title/Continue\nwait 1.2\nexpect scene level\nwait 3600\n' >"$work/long.script"

# A job started in the background by a script inherits an ignored interrupt
# signal; a player's terminal gives the game the default one, so does this.
start_game() {
  local name=$1
  shift
  python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$escape" "$@" >"$work/$name.out" 2>&1 &
  game_pid=$!
}

# Waits until the game's output or log shows PATTERN.
wait_for() {
  local file=$1 pattern=$2 what=$3
  for _ in $(seq 300); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "$what: the game ended early"
    sleep 0.1
  done
  fail "$what: never saw \"$pattern\" in $(basename "$file")"
}

# Sends the signal; the game must be gone within 5 s, with the normal quit's code 0.
quit_with() {
  local signal=$1 what=$2
  kill -"$signal" "$game_pid"
  for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid"
    fail "$what: still running 5 s after SIG$signal"
  fi
  local code=0
  wait "$game_pid" || code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "$what: exited with $code after SIG$signal"
}

for signal in TERM INT; do
  what="the title window, SIG$signal"
  start_game "plain-$signal" --assets assets --scene start --data-dir "$work/plain-$signal"
  wait_for "$work/plain-$signal/escape.log" "window: .*drawing" "$what"
  sleep 1
  quit_with "$signal" "$what"
  grep -q "window: closed" "$work/plain-$signal/escape.log" || fail "$what: the log does not say the window closed"

  what="an autoplay in the middle of its script, SIG$signal"
  start_game "auto-$signal" --autoplay "$work/long.script" --autoplay-speed 2 --autoplay-exit
  # The signal lands while the script runs (in its long wait on an idle
  # machine, earlier on a busy one: either way the autoplay must stop there).
  for _ in $(seq 300); do
    grep -q "autoplay:" "$work/auto-$signal.out" 2>/dev/null && break
    sleep 0.1
  done
  sleep 2
  quit_with "$signal" "$what"
  grep -q "the window was closed at .*long.script:[0-9]" "$work/auto-$signal.out" ||
    fail "$what: the autoplay did not stop in its script"
done

echo "xvfb_quit: the window game and an autoplay quit on SIGTERM and SIGINT"
