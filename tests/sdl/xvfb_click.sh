#!/usr/bin/env bash
# The real window under a virtual X display: starts `escape` on the drawing
# fixture's start scene, clicks its button with a real X pointer event from
# outside the process (xdotool), and sees the scene change in a dump of the
# screen. Needs Xvfb, xdotool, xwd and python3 (scripts/install-deps has them).
# usage: xvfb_click.sh ESCAPE
set -euo pipefail

escape=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
assets="$root/tests/fixtures/sdl/assets"
pixel="$here/xwd_pixel.py"

for tool in Xvfb xdotool xwd python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "xvfb_click: $tool is missing (run scripts/install-deps)" >&2
    exit 1
  fi
done

. "$(dirname "$0")/xvfb_start.sh"
make_work escape-xvfb

fail() {
  echo "xvfb_click: $*" >&2
  if [ -f "$work/screen.xwd" ]; then
    python3 "$pixel" "$work/screen.xwd" --png "${TMPDIR:-/tmp}/escape-xvfb-last.png" &&
      echo "xvfb_click: the last screen is in ${TMPDIR:-/tmp}/escape-xvfb-last.png" >&2
  fi
  echo "--- the game's output:" >&2
  cat "$work/game.out" >&2 || true
  exit 1
}

start_xvfb
"$escape" --assets "$assets" --scene start --data-dir "$work/data" >"$work/game.out" 2>&1 &
game_pid=$!

window=$(timeout 30 xdotool search --sync --name '^escape$' | head -n1) || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))

# Waits until the screen's centre pixel has the colour: "R G B" within 8.
wait_for_centre() {
  local want=$1 what=$2
  for _ in $(seq 150); do
    xwd -root -silent -out "$work/screen.xwd"
    read -r r g b < <(python3 "$pixel" "$work/screen.xwd" "$cx" "$cy")
    read -r wr wg wb <<<"$want"
    if [ $((r > wr ? r - wr : wr - r)) -le 8 ] && [ $((g > wg ? g - wg : wg - g)) -le 8 ] &&
       [ $((b > wb ? b - wb : wb - b)) -le 8 ]; then
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
    sleep 0.1
  done
  fail "$what: the centre is ($r $g $b), not ($want)"
}

wait_for_centre "220 30 30" "before the click (the red button)"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_for_centre "30 200 60" "after the click (the green node)"
read -r r g b < <(python3 "$pixel" "$work/screen.xwd" $((X + 5)) $((Y + 5)))
[ "$r $g $b" = "40 40 60" ] || fail "the backdrop's corner is ($r $g $b), not (40 40 60)"

# SDL turns the terminate signal into a quit, like closing the window.
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the game exited with $code after the quit"
grep -q "window: closed" "$work/data/escape.log" || fail "the log does not say the window closed"
[ -f "$work/data/prefs.sqlite" ] || fail "no preference store in the data folder"
echo "xvfb_click: the click turned the button green; the game quit cleanly"
