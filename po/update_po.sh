#!/usr/bin/env bash
# Extracts the messages afresh into po/orvane2pellux.pot and merges them into each
# language's catalogue (new messages come in untranslated, changed ones fuzzy).
set -euo pipefail
cd "$(dirname "$0")"
./extract.sh > orvane2pellux.pot
for po in *.po; do
  msgmerge --quiet --update --backup=none --no-location --sort-output "$po" orvane2pellux.pot
done
msgfmt --check --statistics -o /dev/null ja.po
