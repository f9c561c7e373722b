#!/usr/bin/env bash
# Runs one runner script as a test: run-script.sh ESCAPE SCRIPT [ESCAPE OPTIONS...].
# Needs the built `escape`; reads the script's "#! assets DIR" and "#! scene NAME"
# header lines (paths from the repository root) and gives the run a fresh data folder.
# RUN_SCRIPT_QUIET=1 leaves out its own two lines (the command and the exit code).
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: run-script.sh ESCAPE SCRIPT [ESCAPE OPTIONS...]" >&2
  exit 2
fi
escape=$1
script=$2
shift 2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

if [ ! -r "$script" ]; then
  echo "run-script: cannot read $script" >&2
  exit 2
fi

# Options given here come first; the script's own header lines come after and
# win, since the script knows which level it was written for.
args=("$@")
line_number=0
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  case "$line" in
    '#!'*) ;;
    *) continue ;;
  esac
  read -r key value rest <<<"${line#\#!}"
  if [ -z "${value:-}" ] || [ -n "${rest:-}" ]; then
    echo "$script:$line_number: a header line is \"#! assets DIR\" or \"#! scene NAME\"" >&2
    exit 2
  fi
  case "$key" in
    assets)
      case "$value" in
        /*) args+=(--assets "$value") ;;
        *) args+=(--assets "$root/$value") ;;
      esac
      ;;
    scene) args+=(--scene "$value") ;;
    *)
      echo "$script:$line_number: unknown header \"$key\" (assets or scene)" >&2
      exit 2
      ;;
  esac
done <"$script"

data_dir=$(mktemp -d "${TMPDIR:-/tmp}/escape-script-XXXXXX")
trap 'rm -rf "$data_dir"' EXIT

quiet=${RUN_SCRIPT_QUIET:-0}
[ "$quiet" = 1 ] || echo "run-script: escape --headless --script $script ${args[*]} --data-dir $data_dir"
"$escape" --headless --script "$script" "${args[@]}" --data-dir "$data_dir"
code=$?
[ "$quiet" = 1 ] || echo "run-script: exit code $code"
exit $code
