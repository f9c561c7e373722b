#!/usr/bin/env bash
# `escape-headless`, the program without the window back end: it links no SDL
# library, plays a script, and says plainly that it cannot open a window.
# Usage: headless_program.sh ESCAPE_HEADLESS
set -uo pipefail

program=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fail() {
  echo "headless_program: $*" >&2
  exit 1
}

if ldd "$program" | grep -i 'libSDL'; then fail "$program links SDL"; fi
RUN_SCRIPT_QUIET=1 "$root/tests/scripts/run-script.sh" "$program" \
  "$root/tests/scripts/fixture_relaunch.script" || fail "the script did not pass"
out=$("$program" --assets "$root/tests/fixtures/core/assets" 2>&1)
code=$?
[ "$code" -eq 2 ] || fail "play without a window ended with $code, not 2"
case "$out" in
  *"has no window"*) ;;
  *) fail "play without a window said: $out" ;;
esac
echo "headless_program: no SDL, the script passed, play refused"
