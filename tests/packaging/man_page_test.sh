#!/usr/bin/env bash
# The man page says what the English --help says: the words of --help, in their order,
# each option with its value, each exit status, and the version.
#   man_page_test.sh CLI MAN_PAGE
set -euo pipefail
cli=$1
page=$2
export LC_ALL=C LANGUAGE=
help=$("$cli" --help)
fail=0
# The page as text: roff requests and font changes taken out, "\-" as "-".
text=$(sed -e '/^\.\\"/d' -e 's/^\.[A-Za-z]* *//' -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\[,/]//g' "$page")

# Every word of --help, in order (the page adds words of its own between them).
missing=$(awk 'NR == FNR { man[++n] = $0; next }
               { while (at < n && man[++at] != $0) {} if (man[at] != $0) { print $0; exit } }' \
  <(tr -cs 'A-Za-z0-9' '\n' <<<"$text" | tr 'A-Z' 'a-z' | sed '/^$/d') \
  <(tr -cs 'A-Za-z0-9' '\n' <<<"$help" | tr 'A-Z' 'a-z' | sed '/^$/d'))
if [ -n "$missing" ]; then
  echo "the man page is not --help: from the word '$missing' on, --help says what the page does not"
  fail=1
fi
# Each option as --help shows it, with its short form and value.
while IFS= read -r option; do
  grep -qF -- "$option" <<<"$text" || { echo "the man page lacks: $option"; fail=1; }
done < <(grep -oE '^  (-[a-z], )?--[a-z-]+( [A-Z]+)?' <<<"$help" | sed 's/^  //')
# Each exit status as a row of its own.
while IFS= read -r code; do
  grep -qx -- "$code" <<<"$text" || { echo "the man page lacks exit status $code"; fail=1; }
done < <(sed -n '/^Exit status:/,$p' <<<"$help" | grep -oE '^  [0-9]+' | tr -d ' ')
version=$("$cli" --version)
grep -q "^\.TH .*\"$version\"" "$page" || { echo "the man page is not of $version"; fail=1; }
[ "$fail" = 0 ] && echo "the man page matches --help of $version"
exit "$fail"
