#!/usr/bin/env bash
# Runs a Windows executable under 64-bit Wine with a Japanese locale, so that the
# process ANSI code page is 932. The prefix lives in the build folder (WINEPREFIX,
# set by the caller or by CTest).
set -euo pipefail
export LC_ALL=${LC_ALL:-ja_JP.UTF-8}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
export WINEPREFIX
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
exec wine "$@"
