#!/usr/bin/env bash
# scripts/guide_picture.sh [OUTDIR]
#
# Makes the pictures of the window that the guide and the README show,
# k482-window.png (96 DPI) and k482-window-144dpi.png, in OUTDIR (default docs/).
# They show the guide's worked example as a user has it: k482.exe and examples/ in
# C:\Tools\k482 of a fresh Wine prefix in a Japanese locale, the two bundled spec
# lists in the list, both boxes ticked, ＯＫ pressed and the table in the window. The
# end-to-end driver works the window (its run "guide pictures") and checks the
# table on the clipboard against the one k482-table.exe prints for the example.
# Builds what it needs with the windows preset (K482_BUILD_DIR names another build
# folder) and starts its own Xvfb.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
root=$k482_root
out=$(realpath -m "${1:-$root/docs}")
build=${K482_BUILD_DIR:-$root/build}/windows

"$root/scripts/setup.sh"
(cd "$root" && cmake --preset windows -B "$build" >/dev/null)
cmake --build "$build" --target k482 k482-table k482_e2e_driver

work=$(mktemp -d)
clean_up() {
  k482_stop_xvfb
  WINEPREFIX=$work/wineprefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT
export WINEPREFIX=$work/wineprefix
k482_wine_prefix

tools="$WINEPREFIX/drive_c/Tools/k482"
mkdir -p "$tools/examples" "$out"
cp "$build/k482.exe" "$build/k482-table.exe" "$tools/"
for example in JWC_TEMP.TXT speclist_fasteners.csv speclist_purchased.txt; do
  LC_ALL=C sed 's/\r*$/\r/' "$root/examples/$example" >"$tools/examples/$example"  # as in the zip
done
(cd "$tools/examples" && wine ../k482-table.exe --text --blocks JWC_TEMP.TXT \
  speclist_fasteners.csv speclist_purchased.txt) >"$work/table.txt"

k482_start_xvfb
# The pictures reach OUTDIR only when the run passed.
K482_E2E_ONLY="guide pictures" K482_E2E_UNPACKED="Z:$work/table.txt" \
  wine "$build/tests/e2e/k482_e2e_driver.exe" 'C:\Tools\k482\k482.exe' \
  "Z:$work/k482-window.png" "Z:$work/k482-window-144dpi.png"
cp "$work/k482-window.png" "$work/k482-window-144dpi.png" "$out/"
echo "guide_picture: $out/k482-window.png and $out/k482-window-144dpi.png"
