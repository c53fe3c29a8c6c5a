#!/usr/bin/env bash
# scripts/api_reference.sh OUTDIR: the API reference of the C interface, HTML made by
# Doxygen from the comments of capi/k482x.h (capi/Doxyfile), into OUTDIR with
# index.html at its top, headed with the project's version. The same header gives the
# same bytes in any folder. Needs doxygen (scripts/setup.sh installs it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if (($# != 1)); then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
command -v doxygen >/dev/null || { echo "$0: doxygen is missing (run scripts/setup.sh)" >&2; exit 1; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(sed -nE 's/^project\(k482 VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }
# Doxygen reads its settings from standard input, the paths relative to the tree.
cd "$root"
{
  cat capi/Doxyfile
  echo "PROJECT_NUMBER = $version"
  echo "OUTPUT_DIRECTORY = \"$out\""
} | doxygen -
