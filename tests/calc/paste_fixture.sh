# shellcheck shell=bash
# A parts table whose cells a spreadsheet would take for numbers or dates (3/4, 2-4,
# 0012, 1E5, 6204, ...) or which hold quotes, < and &: a drawing and a spec list that
# make it, and lines the table must hold. Sourced by the paste tests of k482-table
# (table_paste_test.sh) and of the window's clipboard (tests/e2e/x_clipboard_test.sh).

# paste_fixture DIR: writes the drawing DIR/JWC_TEMP.TXT (UTF-8 with the mark: texts
# and blocks bearing the names) and the spec list DIR/speclist.csv.
paste_fixture() {
  local dir=$1 bom=$'\xEF\xBB\xBF' n=0 name
  {
    printf '%s' "$bom"
    printf '%s\r\n' 'hk 0' 'hzs 420 297' 'lg0' 'ly0'
    for name in 6204 6204 '6204(ZZ)' 'SGP 3/4' 'SGP 3/4' '2-4' 0012 0012 0012 1E5 \
      'PIPE 3/4"' 'R&D <A>' '1 1/2' '10:30' '(5)' '=1+1' TRUE 12% -5 '+81' 1.50 \
      '2024-01-05' '１２' 'Ｑ"Ａ"' '"quoted"'; do
      printf 'ch %d 10 5 0 "%s\r\n' $((n += 10)) "$name"
    done
    printf 'BL 100 100 "%s\r\n' 'SGP 3/4' '1E5' 'M6&M8'
  } >"$dir/JWC_TEMP.TXT" || return 1
  # A fraction in 規格 among other cells that look like numbers.
  {
    printf '%s' "$bom"
    printf '%s\r\n' '品名,規格,型式,単価,備考' \
      '6204,3/4,0012,1E5,"1,234"' \
      '"SGP 3/4",2-4,6204,12%,"say ""hi"""' \
      '0012,"1 1/2",10:30,-5,<b>&amp;</b>'
  } >"$dir/speclist.csv"
}

# paste_lines_in TABLE: true when the tab-separated TABLE (CR LF or LF line ends)
# holds each line this fixture is about, whole, the fraction in a spec-list row;
# names the first one missing otherwise.
paste_lines_in() {
  local table=$1 line
  local lines=(
    '"6204"\t"3/4"\t"0012"\t"1E5"\t"1,234"\t3'
    '"SGP 3/4"\t"2-4"\t"6204"\t"12%"\t"say ""hi"""\t3'
    '"0012"\t"1 1/2"\t"10:30"\t"-5"\t"<b>&amp;</b>"\t3'
    '"1E5"\t2' '"PIPE 3/4"""\t1' '"R&D <A>"\t1' '"M6&M8"\t1' '"=1+1"\t1'
  )
  for line in "${lines[@]}"; do
    line=${line//\\t/$'\t'}
    tr -d '\r' <"$table" | grep -qxF -- "$line" || {
      echo "the table lacks the line $line" >&2
      return 1
    }
  done
}
