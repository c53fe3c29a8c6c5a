#!/usr/bin/env bash
# Runs a Windows executable under 64-bit Wine with a Japanese locale, so that the
# process ANSI code page is 932. The prefix lives in the build folder (WINEPREFIX,
# set by the caller or by CTest) and is created on first use.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
k482_wine_prefix
exec wine "$@"
