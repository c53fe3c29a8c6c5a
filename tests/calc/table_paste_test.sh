#!/usr/bin/env bash
# table_paste_test.sh K482_TABLE WORK_DIR
#
# The parts table pasted into a real spreadsheet: builds a drawing and spec lists
# whose cells a spreadsheet would take for numbers or dates (3/4, 2-4, 0012, 1E5,
# 6204, ...) or which hold quotes, < and &, runs K482_TABLE for the tab-separated
# table and for its HTML, and has LibreOffice Calc open the HTML (check_paste.sh):
# every text cell must arrive as written and every count as a number. Then the same
# HTML without its text marks must fail the check, which shows that the check sees
# what Calc converts.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if (($# != 2)); then
  echo "usage: table_paste_test.sh K482_TABLE WORK_DIR" >&2
  exit 2
fi
exe=$1
work=$2
rm -rf "$work"
mkdir -p "$work" || exit 1
fail() {
  echo "table_paste_test: $*" >&2
  exit 1
}

bom=$'\xEF\xBB\xBF'
# The drawing, UTF-8 with the mark: texts and blocks bearing the names.
{
  printf '%s' "$bom"
  printf '%s\r\n' 'hk 0' 'hzs 420 297' 'lg0' 'ly0'
  n=0
  for name in 6204 6204 '6204(ZZ)' 'SGP 3/4' 'SGP 3/4' '2-4' 0012 0012 0012 1E5 \
    'PIPE 3/4"' 'R&D <A>' '1 1/2' '10:30' '(5)' '=1+1' TRUE 12% -5 '+81' 1.50 \
    '2024-01-05' '１２' 'Ｑ"Ａ"' '"quoted"'; do
    printf 'ch %d 10 5 0 "%s\r\n' $((n += 10)) "$name"
  done
  printf 'BL 100 100 "%s\r\n' 'SGP 3/4' '1E5' 'M6&M8'
} >"$work/JWC_TEMP.TXT"

# The spec lists: a fraction in 規格 among other cells that look like numbers.
{
  printf '%s' "$bom"
  printf '%s\r\n' '品名,規格,型式,単価,備考' \
    '6204,3/4,0012,1E5,"1,234"' \
    '"SGP 3/4",2-4,6204,12%,"say ""hi"""' \
    '0012,"1 1/2",10:30,-5,<b>&amp;</b>'
} >"$work/speclist.csv"

"$exe" --text --blocks -o "$work/table.txt" "$work/JWC_TEMP.TXT" "$work/speclist.csv" ||
  fail "k482-table failed"
"$exe" --text --blocks --html -o "$work/table.html" "$work/JWC_TEMP.TXT" "$work/speclist.csv" ||
  fail "k482-table --html failed"

# The table holds the lines this test is about (whole lines, CR LF), the fraction
# in a spec-list row.
cells=(
  '"6204"\t"3/4"\t"0012"\t"1E5"\t"1,234"\t3'
  '"SGP 3/4"\t"2-4"\t"6204"\t"12%"\t"say ""hi"""\t3'
  '"0012"\t"1 1/2"\t"10:30"\t"-5"\t"<b>&amp;</b>"\t3'
  '"1E5"\t2' '"PIPE 3/4"""\t1' '"R&D <A>"\t1' '"M6&M8"\t1' '"=1+1"\t1'
)
for cell in "${cells[@]}"; do
  cell=${cell//\\t/$'\t'}
  grep -qxF -- "$cell"$'\r' "$work/table.txt" || fail "the table lacks the line $cell"
done

"$here/check_paste.sh" "$work/table.html" "$work/table.txt" "$work/calc" ||
  fail "Calc did not take the HTML as written"

# Without the marks Calc converts the cells: the check must see it.
sed 's/ sdnum="1041;0;@"//g' "$work/table.html" >"$work/unmarked.html"
"$here/check_paste.sh" "$work/unmarked.html" "$work/table.txt" "$work/calc" >"$work/unmarked.log" 2>&1
status=$?
((status == 1)) || fail "the check took the unmarked HTML (status $status): $(cat "$work/unmarked.log")"
for converted in '+12,"1 1/2"' '+100000,2'; do
  grep -qF -- "$converted" "$work/unmarked.log" || fail "no $converted in: $(cat "$work/unmarked.log")"
done
echo "table_paste_test: ok"
