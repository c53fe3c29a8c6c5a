#!/usr/bin/env bash
# check_paste.sh HTML TABLE [WORK_DIR]
#
# Opens the parts table's HTML in LibreOffice Calc, headless, as a spreadsheet
# takes a paste, and checks that every cell came in as the table holds it: each text
# cell as text, exactly as written, and each count as a number.
#
#   HTML      an HTML document (k482-table --html), or the clipboard's "HTML Format"
#             data, whose header is skipped up to its StartHTML offset
#   TABLE     the same table as tab-separated text (k482-table, or the clipboard's
#             text): the expected cells; or, named *.csv, the rows Calc must write,
#             as below (for a table with number columns, whose cells are quoted in the
#             text but are numbers in the HTML)
#   WORK_DIR  scratch folder for Calc's private profile and output (default: a
#             temporary folder, removed afterwards)
#
# How text and numbers are told apart: Calc writes the sheet as CSV with the filter
# options "quote all text cells" (7th) and "save cell contents as shown" (9th), so a
# cell that Calc holds as text comes out in double quotes (inner quotes doubled) and
# a number comes out bare. The tab-separated table writes its cells the same way, so
# the expected CSV line is the table line with its tabs read as commas. An empty text
# cell is an empty cell in Calc, and trailing empty cells and rows are left out on
# both sides.
#
# Calc reads HTML the way a browser lays it out: runs of blanks inside a cell shrink
# to one and blanks at its ends go, so a table whose cells hold such runs fails here.
#
# Exit status: 0 every cell as expected; 1 some cell differs (a diff is shown);
# 2 bad arguments, or Calc missing, failing or timing out.
set -uo pipefail

if (($# < 2 || $# > 3)); then
  echo "usage: check_paste.sh HTML TABLE [WORK_DIR]" >&2
  exit 2
fi
html=$1
table=$2
for f in "$html" "$table"; do
  [[ -f $f ]] || { echo "check_paste: no file $f" >&2; exit 2; }
done
command -v soffice >/dev/null || { echo "check_paste: soffice not found" >&2; exit 2; }

if (($# == 3)); then
  work=$3
  mkdir -p "$work" || exit 2
else
  work=$(mktemp -d) || exit 2
  trap 'rm -rf "$work"' EXIT
fi
work=$(cd "$work" && pwd)

# Calc's first start in a fresh profile takes a while on a busy machine.
timeout_s=${K482_CALC_TIMEOUT:-300}

# The profile folder as a file URL: every byte outside the unreserved set escaped.
file_url() {
  local path=$1 url="file://" i c
  local LC_ALL=C
  for ((i = 0; i < ${#path}; i++)); do
    c=${path:i:1}
    case $c in
      [A-Za-z0-9/._~-]) url+=$c ;;
      *) url+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  printf '%s' "$url"
}

# The document alone: clipboard data starts with "Version:" and names where it begins.
doc="$work/paste.html"
if head -c 8 "$html" | grep -q '^Version:'; then
  start=$(head -c 4096 "$html" | tr -d '\r' | sed -n 's/^StartHTML:0*\([0-9][0-9]*\)$/\1/p')
  if [[ -z $start ]]; then
    echo "check_paste: clipboard data without StartHTML" >&2
    exit 2
  fi
  tail -c +$((start + 1)) "$html" >"$doc"
else
  cp "$html" "$doc"
fi

rm -f "$work/paste.csv"
# calc_HTML_WebQuery takes the file as a sheet; without it the file counts as a web
# page, which the spreadsheet-only package cannot open. CSV options: comma, double
# quote, UTF-8 (76), from line 1, no column formats, Japanese (1041), quote all text
# cells, -, save as shown.
if ! timeout --kill-after=10 "$timeout_s" soffice --headless --norestore \
  "-env:UserInstallation=$(file_url "$work/calc-profile")" \
  --infilter=calc_HTML_WebQuery \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1041,true,false,true' \
  --outdir "$work" "$doc" >"$work/soffice.log" 2>&1; then
  echo "check_paste: soffice failed or timed out after ${timeout_s}s:" >&2
  cat "$work/soffice.log" >&2
  exit 2
fi
if [[ ! -f "$work/paste.csv" ]]; then
  echo "check_paste: soffice wrote no CSV:" >&2
  cat "$work/soffice.log" >&2
  exit 2
fi

# Drops trailing empty lines.
trim_end() { sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }

# The expected CSV from the table: tabs outside quotes become commas; a text cell
# stays as written ("" for none); the file-end line (U+3000 alone) is an empty row.
if [[ $table == *.csv ]]; then
  { tr -d '\r' <"$table"; echo; } | trim_end >"$work/expected.csv"
else
LC_ALL=C awk -v fileEnd=$'\xE3\x80\x80' '
  {
    sub(/\r$/, "")
    if ($0 == fileEnd) { print ""; next }
    n = length($0); i = 1; out = ""
    for (;;) {
      if (substr($0, i, 1) == "\"") {
        j = i + 1
        while (j <= n) {
          if (substr($0, j, 1) == "\"") {
            if (substr($0, j + 1, 1) != "\"") break
            j++
          }
          j++
        }
        cell = substr($0, i, j - i + 1)
        if (cell == "\"\"") cell = ""
        i = j + 1
      } else {
        j = index(substr($0, i), "\t")
        cell = j ? substr($0, i, j - 1) : substr($0, i)
        i += length(cell)
      }
      out = out cell
      j = index(substr($0, i), "\t")
      if (!j) break
      i += j
      out = out ","
    }
    sub(/,+$/, "", out)
    print out
  }' "$table" | trim_end >"$work/expected.csv"
fi

{ tr -d '\r' <"$work/paste.csv"; echo; } | sed -e 's/,*$//' | trim_end >"$work/calc.csv"

if ! diff -u "$work/expected.csv" "$work/calc.csv" >"$work/diff.txt"; then
  echo "check_paste: Calc does not hold the cells as written (- expected, + Calc):" >&2
  cat "$work/diff.txt" >&2
  exit 1
fi
echo "check_paste: $(wc -l <"$work/expected.csv") rows as written"
