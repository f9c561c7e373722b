#!/usr/bin/env bash
# What a player hears: the real window under a virtual X display plays a short
# script of clicks on the shipped level while SDL's disk audio driver records the
# mixed output, and tests/sdl/sound_check.py listens to it: the music is there and
# loops without a click, every press that plays an effect is heard within 50 ms,
# the muted game is silent until the switch's own sound brings it back, and
# nothing clips. Then the same recording, broken on purpose (an effect taken out,
# the mute ignored, a gain that clips, a click at the loop's seam), must fail.
# Needs Xvfb and Debian's python3-numpy.
# usage: xvfb_sound.sh ESCAPE
set -euo pipefail

escape=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# Debian's own Python, which has numpy (another python3 may come first on PATH).
python=/usr/bin/python3
[ -x "$python" ] || python=python3

if ! "$python" -c "import numpy" 2>/dev/null; then
  echo "xvfb_sound: python3-numpy is missing (run scripts/install-deps)" >&2
  exit 1
fi

. "$here/xvfb_start.sh"
make_work escape-xvfb-sound

fail() {
  echo "xvfb_sound: $*" >&2
  if [ -s "$work/sound.raw" ]; then
    cp "$work/sound.raw" "${TMPDIR:-/tmp}/escape-xvfb-sound-last.raw" &&
      echo "xvfb_sound: the recording is in ${TMPDIR:-/tmp}/escape-xvfb-sound-last.raw" >&2
  fi
  for f in "$work"/*.out "$work"/*.err; do
    [ -f "$f" ] && { echo "--- $(basename "$f"):" >&2; tail -n 40 "$f" >&2; }
  done
  exit 1
}

start_xvfb
export XDG_DATA_HOME="$work/home"

# The line numbers matter: the checks below name the presses by them. At speed 2
# a wait of 18 is 9 s of sound, so the music plays alone through its first loop
# point. Every checked press follows a pause long enough for the sound before it
# to end, so what the press adds can be told from the music under it.
cat >"$work/sound.script" <<'SCRIPT'
wait 18
click Canvas/Title/More
click Canvas/MorePanel/Close
wait 1
click Canvas/Title/Sound
wait 1
click Canvas/Title/More
click Canvas/MorePanel/Close
wait 1
click Canvas/Title/Sound
wait 2.5
click Canvas/Title/NewGame
wait 1
click Canvas/Confirm/Yes
wait 3
click Canvas/Root/Intro/Next
wait 1
click Canvas/Root/Intro/Next
wait 1
click Canvas/Root/Intro/Next
wait 2.5
click Canvas/Root/Walls/Wall0/TipJar
wait 1.5
click Canvas/Root/Walls/Wall0/MenuBoard/Coffee
wait 1.5
click Canvas/Root/Walls/Wall0/Register
wait 1
click Canvas/Root/Views/RegisterView/Key7
click Canvas/Root/Views/RegisterView/Key3
click Canvas/Root/Views/RegisterView/Key1
click Canvas/Root/Views/RegisterView/Key5
click Canvas/Root/Views/RegisterView/Enter
wait 1
click Canvas/Root/Views/RegisterView/Back
wait 1
click Canvas/Root/Nav/Right
wait 1.5
click Canvas/Root/Nav/Right
wait 1
click Canvas/Root/Walls/Wall2/LampSwitch
wait 1
click Canvas/Root/Walls/Wall2/DrawerClosed
wait 1
click Canvas/Root/Views/DrawerView/Arrow0
click Canvas/Root/Views/DrawerView/Arrow0
click Canvas/Root/Views/DrawerView/Arrow1
click Canvas/Root/Views/DrawerView/Arrow2
click Canvas/Root/Views/DrawerView/Arrow2
click Canvas/Root/Views/DrawerView/Arrow2
wait 2
expect active Canvas/Root/Walls/Wall2/DrawerOpen true
SCRIPT

# The view's back button and the arrows were shown after the scene started, so
# their sound's listener runs after the save that every press in the level makes:
# they sound once the save is on the disk. The game's data lives in memory here, so
# what is timed is the sound, not the disk of a busy machine.
data="$work/data"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  data=$(mktemp -d /dev/shm/escape-xvfb-sound-XXXXXX)
  trap 'rm -rf "$data"; cleanup' EXIT
fi

cd "$root"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  timeout 120 "$escape" --autoplay "$work/sound.script" --autoplay-speed 2 --autoplay-exit \
  --data-dir "$data" >"$work/play.out" 2>"$work/play.err" || fail "the autoplay failed"
grep -q "sound frame" "$data/escape.log" || fail "no sound device: the disk driver did not open"

# Lines 2, 12, 14, 16, 18, 20, 22, 24, 26, 28, 34, 36, 38, 40, 42, 44: the More
# button, New Game and its Yes, three pages, the tip jar's coin, the chalk, opening
# the register, its first key, the view's back, two arrows, the lamp switch, opening
# the drawer, its lock's first arrow. Line 3's back press follows the More button's
# sound too closely to be told from it, so it is not checked. Lines 5 to 10:
# muted, with the More button and its back press (lines 7 and 8) silent, until
# the switch (line 10) plays its own sound. The keys at lines 29 to 32 and the arrows at 45 to 49
# overlap, and the last arrow opens the drawer with its lock's sound over the clicks
# and the music: nothing may clip.
check=("$python" "$here/sound_check.py" "$work/sound.raw" --log "$data/escape.log"
       --music "$root/assets/sounds/music_loop.wav"
       --effect 2 --effect 12 --effect 14 --effect 16 --effect 18 --effect 20 --effect 22
       --effect 24 --effect 26 --effect 28 --effect 34 --effect 36 --effect 38 --effect 40
       --effect 42 --effect 44 --mute 5 --unmute 10)
"${check[@]}" >"$work/check.out" || fail "$(cat "$work/check.out")"
cat "$work/check.out"

# The same recording with each fault put in: the check must see it.
expect_fault() {
  local kind=$1 message=$2
  code=0
  "${check[@]}" --inject "$kind" >"$work/$kind.out" || code=$?
  [ "$code" -eq 1 ] || fail "--inject $kind exited with $code, not 1: $(cat "$work/$kind.out")"
  grep -q "$message" "$work/$kind.out" || fail "--inject $kind: no \"$message\" in: $(cat "$work/$kind.out")"
}
expect_fault missing-effect "line 2: no sound starts within 50 ms of the press"
expect_fault mute-ignored "lines 5 to 10: sound while muted"
expect_fault hot-gain "samples at full scale"
expect_fault loop-click "the loop's seam jumps"
echo "xvfb_sound: the recording passed, and failed with each fault put in"
