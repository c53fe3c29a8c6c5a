#!/usr/bin/env bash
# scripts/guide_html.sh [--crlf] OUTDIR [NAME]
#
# Turns the user's guide, docs/ja/使い方.md, into one standalone HTML page OUTDIR/NAME
# (NAME defaults to $K482_GUIDE_NAME, else 使い方.html) and copies the pictures it
# shows beside it, the page pointing at them by their bare file names. The page is
# UTF-8 with a small stylesheet of its own and nothing else to fetch. The same guide
# gives the same bytes: no date, no generator, no path of this machine.
# --crlf ends every line of the page with CR LF, as text files for Windows are; the
# pictures are copied as they are.
# Needs cmark-gfm (scripts/setup.sh installs it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source_md="$root/docs/ja/使い方.md"

crlf=0
if [[ ${1:-} == --crlf ]]; then
  crlf=1
  shift
fi
if (($# < 1 || $# > 2)); then
  echo "usage: $0 [--crlf] OUTDIR [NAME]" >&2
  exit 2
fi
out=$1
name=${2:-${K482_GUIDE_NAME:-使い方.html}}
command -v cmark-gfm >/dev/null || { echo "$0: cmark-gfm is missing (run scripts/setup.sh)" >&2; exit 1; }

mkdir -p "$out"
body=$(cmark-gfm --to html -e table -e autolink -e strikethrough "$source_md")

# The title is the guide's first heading.
title=$(sed -n 's/^# \{1,\}//p' "$source_md" | head -n 1)
[[ -n $title ]] || { echo "$0: $source_md has no '# ' heading" >&2; exit 1; }
title=$(printf '%s' "$title" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')

# Every picture is a file beside the guide's source, named relative to it; it goes
# beside the page under its own name. Two pictures of one name would clash.
declare -A copied=()
while IFS= read -r src; do
  [[ -z $src || $src == *:* || $src == /* ]] && continue
  file="$root/docs/ja/$src"
  base=${src##*/}
  [[ -f $file ]] || { echo "$0: picture $src not found beside the guide" >&2; exit 1; }
  if [[ -n ${copied[$base]:-} && ${copied[$base]} != "$src" ]]; then
    echo "$0: two pictures named $base" >&2
    exit 1
  fi
  copied[$base]=$src
  cp "$file" "$out/$base"
  body=${body//"src=\"$src\""/"src=\"$base\""}
done < <(grep -o '<img src="[^"]*"' <<<"$body" | sed 's/^<img src="//; s/"$//' | sort -u)

page=$(
  cat <<EOF
<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>$title</title>
<style>
body {
  margin: 0 auto;
  max-width: 46em;
  padding: 1em 1.5em 3em;
  font-family: "Meiryo", "Yu Gothic", "Hiragino Sans", "Noto Sans CJK JP", "IPAPGothic", "IPAGothic", sans-serif;
  font-size: 16px;
  line-height: 1.75;
  color: #222;
  background: #fff;
}
h1 { font-size: 1.7em; border-bottom: 2px solid #36c; padding-bottom: 0.2em; }
h2 { font-size: 1.35em; border-bottom: 1px solid #bbb; padding-bottom: 0.15em; margin-top: 2em; }
h3 { font-size: 1.1em; margin-top: 1.6em; }
img { max-width: 100%; height: auto; border: 1px solid #ccc; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.7em; vertical-align: top; }
th { background: #eef2f8; }
code, pre {
  font-family: "Consolas", "MS Gothic", "Noto Sans Mono CJK JP", "IPAGothic", monospace;
  font-size: 0.95em;
}
code { background: #f3f3f3; padding: 0 0.2em; }
pre { background: #f6f6f6; border: 1px solid #ddd; padding: 0.6em 0.8em; overflow-x: auto; line-height: 1.5; }
pre code { background: none; padding: 0; }
</style>
</head>
<body>
$body
</body>
</html>
EOF
)
if ((crlf)); then
  printf '%s\n' "$page" | sed 's/$/\r/' >"$out/$name"
else
  printf '%s\n' "$page" >"$out/$name"
fi
