#!/usr/bin/env bash
# Runs the parts-list job on the bundled example: installs what is missing, builds
# k482-table natively when needed (build/linux, Release) and prints the parts table
# for examples/JWC_TEMP.TXT with the two spec lists, texts and blocks tallied.
# Build messages go to standard error; standard output is the table alone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" >&2

build=${K482_BUILD_DIR:-$root/build}/linux
if [[ ! -f "$build/build.ninja" ]]; then
  (cd "$root" && cmake --preset linux -B "$build") >&2
fi
cmake --build "$build" --target k482-table -j"$(nproc)" >&2

cd "$root/examples"
exec "$build/k482-table" --text --blocks JWC_TEMP.TXT speclist_fasteners.csv speclist_purchased.txt
