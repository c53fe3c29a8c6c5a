#!/usr/bin/env bash
# The user's guide, docs/ja/使い方.md, as the user gets it and as far as a machine
# can tell that it is true:
# - scripts/guide_html.sh makes one UTF-8 page whose title is the guide's heading,
#   with the pictures it shows beside it and nothing else; the same guide gives the
#   same bytes under any name, and --crlf changes only the line ends;
# - every text the guide quotes in 「」 (its mark for the window's own words) is a
#   text of the window: a caption, hint, status text, message or table heading in
#   the window's sources; "…" in a quote stands for a part the window fills in;
# - every such Japanese text of the window appears in the guide, so that a new
#   message or control does not go unexplained.
# Exits non-zero on the first kind of failure after listing what it found.
set -uo pipefail
export LC_ALL=C.UTF-8
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
problem() {
  echo "guide: $*" >&2
  failed=1
}

# --- the page ---------------------------------------------------------------------
"$root/scripts/guide_html.sh" "$work/a" || { echo "guide: scripts/guide_html.sh failed" >&2; exit 1; }
page="$work/a/使い方.html"
[[ -s $page ]] || { echo "guide: no page $page" >&2; exit 1; }

grep -q '<meta charset="utf-8">' "$page" || problem "the page names no charset"
title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$page")
heading=$(sed -n 's/^# \{1,\}//p' "$root/docs/ja/使い方.md" | head -n 1)
[[ -n $title && $title == "$heading" ]] || problem "the title '$title' is not the guide's heading '$heading'"
grep -qF -e "$root" -e "$work" "$page" && problem "the page holds a path of this machine"

# Every file the page refers to lies beside it, and the folder holds nothing else.
refs=$(grep -o -e '<img src="[^"]*"' -e '<a href="[^"]*"' "$page" |
  sed 's/^[^"]*"//; s/"$//' | grep -v -e ':' -e '^#' | sort -u)
grep -q '<img src="' "$page" || problem "the page shows no picture"
for ref in $refs; do
  [[ $ref == */* ]] && problem "$ref is not beside the page"
  [[ -f $work/a/$ref ]] || problem "$ref is missing beside the page"
done
present=$(cd "$work/a" && find . -mindepth 1 ! -name '使い方.html' -printf '%P\n' | sort)
[[ $present == "$refs" ]] || problem "beside the page: '$present', referenced: '$refs'"

# The same bytes again under another name, by argument and by environment; CR LF
# with --crlf and no other change.
if ! "$root/scripts/guide_html.sh" "$work/b" guide.html ||
  ! K482_GUIDE_NAME=k482-guide.html "$root/scripts/guide_html.sh" --crlf "$work/c"; then
  problem "scripts/guide_html.sh failed with a name or --crlf"
fi
cmp -s "$page" "$work/b/guide.html" || problem "a second run gave other bytes"
if [[ -f $work/c/k482-guide.html ]]; then
  [[ $(grep -c $'\r$' "$work/c/k482-guide.html") == "$(wc -l <"$page")" ]] ||
    problem "--crlf left lines without CR"
  sed 's/\r$//' "$work/c/k482-guide.html" | cmp -s - "$page" || problem "--crlf changed more than the line ends"
else
  problem "K482_GUIDE_NAME did not name the page"
fi

# --- the window's words -------------------------------------------------------------
# The string literals of the window's sources, one per line: comments and character
# literals dropped, adjacent literals joined, mnemonic marks (&) removed, the
# file dialog's filter cut at its NULs.
sed 's://.*$::' "$root/app/form1.h" "$root/app/form1.cpp" "$root/app/win32/main_window.cpp" \
  "$root/app/parts_list.cpp" | tr '\n' ' ' |
  sed -e "s/'[^']*'//g" -e 's/"[[:space:]]*[uL]\{0,1\}"//g' |
  grep -o '"[^"]*"' | sed -e 's/^"//; s/"$//; s/&//g' -e 's/\\0/\n/g' >"$work/window-texts"
# Those with a character beyond ASCII: the texts the user reads.
LC_ALL=C grep $'[\x80-\xff]' "$work/window-texts" | sort -u >"$work/window-japanese"
[[ -s $work/window-japanese ]] || problem "found no Japanese text in the window's sources"

# The page's text as shown.
sed -e 's/<[^>]*>//g' -e 's/&quot;/"/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g' "$page" |
  tr '\n' ' ' >"$work/page-text"

while IFS= read -r quoted; do
  inner=${quoted#「}
  inner=${inner%」}
  while IFS= read -r piece; do
    [[ -z $piece ]] && continue
    grep -qF -- "$piece" "$work/window-texts" || problem "「$inner」 is no text of the window"
  done < <(printf '%s\n' "${inner//…/$'\n'}")
done < <(grep -o '「[^」]*」' "$work/page-text" | sort -u)

while IFS= read -r text; do
  grep -qF -- "$text" "$work/page-text" || problem "the window's text '$text' is not in the guide"
done <"$work/window-japanese"

((failed == 0)) && echo "guide: the page, its pictures and the window's words check out"
exit "$failed"
