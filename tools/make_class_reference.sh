#!/bin/sh
# Writes docs/classes.md from the class registry: tools/make_class_reference.sh build/escape
# A test compares the file with `escape classes`, so rerun this after changing a describe.
set -eu
escape=${1:-build/escape}
root=$(cd "$(dirname "$0")/.." && pwd)
"$escape" classes > "$root/docs/classes.md.tmp"
mv "$root/docs/classes.md.tmp" "$root/docs/classes.md"
