#!/usr/bin/env bash
# The shipped sounds are what tools/make_level_assets.py makes, byte for byte: no
# clip was edited by hand or left stale, and the generator's checks (the mix's
# headroom, a loop whose ends meet) held for what ships. Needs python3-pil.
# usage: sounds_are_generated.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/escape-sounds-XXXXXX")
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" "$root/tools/make_level_assets.py" --sounds "$work" >/dev/null
# Room two's sounds (r2_*) are its own generator's: level.room2_assets_are_generated.
if ! diff -r -x 'r2_*' "$work/sounds" "$root/assets/sounds" >"$work/diff"; then
  echo "sounds_are_generated: assets/sounds differs from the generator's output" >&2
  echo "(run /usr/bin/python3 tools/make_level_assets.py and commit the sounds):" >&2
  cat "$work/diff" >&2
  exit 1
fi
echo "sounds_are_generated: the $(ls "$work/sounds" | wc -l) sounds in assets/sounds are the generator's, byte for byte"
