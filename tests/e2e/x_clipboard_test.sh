#!/usr/bin/env bash
# x_clipboard_test.sh WINE_RUN DRIVER K482_EXE WORK_DIR
#
# The window's clipboard as a Linux program sees it. Wine offers the Windows
# clipboard to X only while the program that filled it runs, so it is read while
# the window's final message box is up: the driver's run "X clipboard" does OK on the
# drawing and spec list of tests/calc/paste_fixture.sh (written here into
# WORK_DIR/input), writes WORK_DIR/box-up when the box is up, and waits for
# WORK_DIR/read. Meanwhile this script reads the X clipboard with xclip (its targets,
# its text and its text/html) into WORK_DIR and then writes read; the driver checks
# what was read against the window's table and answers the box.
#
# WORK_DIR keeps clipboard.txt and clipboard.html for the spreadsheet check
# (tests/calc/check_paste.sh), which scripts/test.sh runs after the unit tests.
# Needs DISPLAY (the X server Wine draws on) and xclip.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if (($# != 4)); then
  echo "usage: x_clipboard_test.sh WINE_RUN DRIVER K482_EXE WORK_DIR" >&2
  exit 2
fi
runner=$1
driver=$2
k482=$3
work=$4
fail() {
  echo "x_clipboard_test: $*" >&2
  exit 1
}
[[ -n ${DISPLAY:-} ]] || fail "no X display (DISPLAY is not set); scripts/test.sh starts Xvfb"
command -v xclip >/dev/null || fail "xclip not found"

rm -rf "$work"
mkdir -p "$work/input" || exit 1
work=$(cd "$work" && pwd)
# shellcheck source=tests/calc/paste_fixture.sh
source "$here/../calc/paste_fixture.sh"
paste_fixture "$work/input" || fail "cannot write the drawing and the spec list"

K482_E2E_ONLY="X clipboard" K482_E2E_X_CLIPBOARD="Z:$work" \
  "$runner" "$driver" "Z:$k482" >"$work/driver.log" 2>&1 &
driverPid=$!

# xclip asks Wine for each target; Wine answers from the program's message loop.
xread() {  # TARGET: the X clipboard's data in that target
  timeout 10 xclip -o -selection clipboard -t "$1"
}

# Waits for the box, as long as the driver runs.
until [[ -e $work/box-up ]] || ! kill -0 "$driverPid" 2>/dev/null; do
  sleep 0.2
done
if [[ -e $work/box-up ]]; then
  # Wine takes over the X selection a moment after the Windows clipboard changed;
  # the HTML target shows that the table's copy has arrived.
  deadline=$((SECONDS + 60))
  until xread TARGETS >"$work/targets.txt" 2>/dev/null &&
    grep -qx 'text/html' "$work/targets.txt"; do
    ((SECONDS < deadline)) || break
    sleep 0.2
  done
  xread UTF8_STRING >"$work/clipboard.txt"
  xread text/html >"$work/clipboard.html"
  : >"$work/read"
fi
wait "$driverPid"
status=$?
cat "$work/driver.log"
((status == 0)) || fail "the driver failed (status $status)"
[[ -e $work/read ]] || fail "the driver ended without the X clipboard being read"
paste_lines_in "$work/clipboard.txt" || fail "the window put another table on the clipboard"
echo "x_clipboard_test: ok"
