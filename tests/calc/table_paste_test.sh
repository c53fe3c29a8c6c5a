#!/usr/bin/env bash
# table_paste_test.sh K482_TABLE WORK_DIR
#
# The parts table pasted into a real spreadsheet: builds a drawing and spec lists
# whose cells a spreadsheet would take for numbers or dates (3/4, 2-4, 0012, 1E5,
# 6204, ...) or which hold quotes, < and &, runs K482_TABLE for the tab-separated
# table and for its HTML, and has LibreOffice Calc open the HTML (check_paste.sh):
# every text cell must arrive as written and every count as a number. Then the same
# HTML without its text marks must fail the check, which shows that the check sees
# what Calc converts. Last the bundled example: the prices of its first spec list
# (単価) paste as numbers, its sizes (規格) and models (型式, 6204) as text.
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

# shellcheck source=tests/calc/paste_fixture.sh
source "$here/paste_fixture.sh"
paste_fixture "$work" || fail "cannot write the drawing and the spec list"

"$exe" --text --blocks -o "$work/table.txt" "$work/JWC_TEMP.TXT" "$work/speclist.csv" ||
  fail "k482-table failed"
"$exe" --text --blocks --html -o "$work/table.html" "$work/JWC_TEMP.TXT" "$work/speclist.csv" ||
  fail "k482-table --html failed"

paste_lines_in "$work/table.txt" || fail "k482-table made another table"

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
examples=$here/../../examples
"$exe" --text --blocks --html -o "$work/example.html" "$examples/JWC_TEMP.TXT" \
  "$examples/speclist_fasteners.csv" "$examples/speclist_purchased.txt" ||
  fail "k482-table --html failed on the example"
cat >"$work/example.csv" <<'CSV'
"品名","規格","材質","表面処理","単価","数量"
"ボルト","JIS B 1180","SS400","三価クロメート",12,7
"　（ボルト","-","-","-","-",1
"　（ボルト(M10)","-","-","-","-",1
"　（ボルト(M8)","-","-","-","-",5
"ナット","JIS B 1181","SS400","三価クロメート",8,3
"　（ナット","-","-","-","-",1
"　（ナット(M8)","-","-","-","-",2
"平ワッシャー","JIS B 1256","SUS304",,5,2
"スプリングワッシャー","JIS B 1251","SWRH","三価クロメート",4,1
"六角穴付きボルト(M6)","JIS B 1176","SCM435","黒染め",25,2
"管用プラグ","3/4","SUS304",,30,2

"品名","メーカー","型式","備考","数量"
"ベアリング 6204","北辰精機","6204","両側シール",2
"モーター","白鷺電機","SK-2430","24V, 30W",1
"ｏリング P-20","緑陵ゴム工業","P-20","NBR",1

"名前","数量"
"PIPE 3/4""",1
"S=1/5",1
"架台",1
CSV
"$here/check_paste.sh" "$work/example.html" "$work/example.csv" "$work/calc-example" ||
  fail "Calc did not take the example's prices as numbers and the rest as written"
echo "table_paste_test: ok"
