# Sourced by the window tests: a scratch folder cleaned up on exit, and a
# private X server that DISPLAY points at. start_xvfb needs a `fail` function.

# Without the server the window tests cannot run at all: say so in the test's name.
if ! command -v Xvfb >/dev/null; then
  echo "$(basename "$0" .sh): Xvfb is missing (run scripts/install-deps)" >&2
  exit 1
fi

# Makes $work and ends the game ($game_pid) and the server ($xvfb_pid) on exit.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  xvfb_pid=""
  game_pid=""
  trap cleanup EXIT
}
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

start_xvfb() {
  # The server picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  # Under the sanitizers, the system's X, GL and sound libraries (loaded and
  # unloaded by SDL) leave allocations that cannot be traced to a library, so the
  # leak check is off for the window; every other check stays on, and the
  # drawing, sound and screenshot code is leak-checked by escape_tests.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}
