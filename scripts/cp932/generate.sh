#!/usr/bin/env bash
# Writes code page 932's built-in tables, platform/cp932_table.inc (the POSIX seam's
# DecodeAnsi and EncodeAnsi) and tests/fixtures/util/cp932.txt (the expectation that
# the Linux suite compares with the tables and the Windows suite with Windows' own
# conversion). Run once by a developer when the tables are to change; the outputs
# are checked in, and neither the build nor the tests run this.
#
#   scripts/cp932/generate.sh          needs mingw-w64, wine64 and python3
#
# The mapping read: Windows' own MultiByteToWideChar(932, 0, ...) and
# WideCharToMultiByte(932, 0, ...), asked by a small Windows program (dump.cpp)
# under Wine for every input of one and two bytes and for every UTF-16 unit. That
# is what the Windows build of k482 calls, in the Japanese locale, through CP_ACP.
# Wine converts through its code-page file /usr/share/wine/nls/c_932.nls, which
# Wine builds from Microsoft's published table for Windows code page 932 (the
# "best fit" table: every character, the bytes Windows gives a single byte no
# character uses, and the best-fit mappings of encoding), laid out as Windows'
# own code-page files are.
#
# Verified on each run, or the script fails:
# - dump.cpp: longer random inputs decode and encode exactly as their pieces of one
#   and two bytes say (a lead byte and the byte after it are one character, left to
#   right; every UTF-16 unit, surrogates too, is encoded on its own).
# - write_tables.py: Wine's answers are the nls file's tables read by one plain
#   rule (a lead byte before 0x00 or at the end stands alone and is U+30FB), and
#   Python's cp932 codec, a separate implementation of the same Microsoft table,
#   decodes every byte pair that it accepts to the same unit. It refuses the pairs
#   no character uses and the lone lead bytes, where Windows gives U+30FB; it
#   encodes some units otherwise (the characters held twice, in the NEC and the IBM
#   rows, and a few units Windows does not map), which the script prints. It also
#   checks that encoding is decoding's inverse as platform/cp932.cpp builds it, but
#   for the best-fit units, which it lists in the table.
# The characters and the best-fit mappings are Microsoft's data. How a lead byte
# before a byte no pair has is read (as one character with it, but for 0x00) is
# Wine's code, which the Windows build's tests run under; no Windows machine was
# at hand to compare.
# Seen with Wine 8.0 (and in the fixture): 0x80 is U+0080, 0xA0 U+F8F0, 0xFD..0xFF
# U+F8F1..U+F8F3 (Python's codec agrees); 0x81 0x0D is one character, U+30FB, the
# CR with it; a lead byte at the end of the input or before 0x00 is U+30FB; a
# surrogate pair encodes as "??".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
nls=${K482_CP932_NLS:-/usr/share/wine/nls/c_932.nls}

for tool in x86_64-w64-mingw32-g++ wine python3; do
  command -v "$tool" >/dev/null || { echo "generate.sh: $tool is missing" >&2; exit 1; }
done
[[ -f "$nls" ]] || { echo "generate.sh: no $nls (wine64)" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX="$work/wineprefix"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -static -o "$work/dump.exe" \
  "$root/scripts/cp932/dump.cpp"
"$root/scripts/wine-run.sh" "$work/dump.exe" | tr -d '\r' >"$work/dump.txt"
head -n 1 "$work/dump.txt" | grep -qx '# ANSI code page 932' ||
  { echo "generate.sh: Wine did not run in code page 932" >&2; exit 1; }
python3 "$root/scripts/cp932/write_tables.py" "$work/dump.txt" "$nls" "$root"
