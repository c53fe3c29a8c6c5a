#!/usr/bin/env bash
# console_test.sh WINE_RUN K482_TABLE_EXE EXAMPLES_DIR
#
# k482-table.exe shown in a console under Wine: run on a pseudo-terminal (script),
# Wine gives the program a console whose text reaches the terminal in UTF-8. The
# table and the messages must read right there: the program writes them to the
# console as Unicode text. Written as UTF-8 bytes instead, the console would take
# them in its code page (932) and the Japanese would come out garbled.
set -uo pipefail
if (($# != 3)); then
  echo "usage: console_test.sh WINE_RUN K482_TABLE_EXE EXAMPLES_DIR" >&2
  exit 2
fi
wine_run=$1
exe=$2
examples=$3
command -v script >/dev/null || { echo "console_test: script not found" >&2; exit 2; }

out=$(cd "$examples" && timeout 300 script -qec \
  "$(printf '%q ' "$wine_run" "$exe" --text JWC_TEMP.TXT speclist_fasteners.csv 存在しない.csv)" \
  /dev/null)
status=$?
((status == 0)) || { echo "console_test: k482-table.exe ended with $status: $out" >&2; exit 1; }
failed=0
for expected in '"品名"' '"三価クロメート"' '"　（ボルト(M10)"' "skipped" "'存在しない.csv'"; do
  if ! grep -qF -- "$expected" <<<"$out"; then
    echo "console_test: the console does not show $expected" >&2
    failed=1
  fi
done
((failed == 0)) || { printf '%s\n' "$out" | head -20 >&2; exit 1; }
echo "console_test: the table and the message read right in the console"
