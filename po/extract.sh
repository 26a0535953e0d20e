#!/usr/bin/env bash
# Writes the messages marked in src/ (_("...") and N_("...")) as a .pot to stdout, sorted
# by message, each with the files it is in (no line numbers, so that the file changes
# only when the messages do).
set -euo pipefail
cd "$(dirname "$0")/.."
find src -name '*.cc' -o -name '*.h' | LC_ALL=C sort |
  xgettext --files-from=- --output=- --force-po --language=C++ --from-code=UTF-8 \
    -k --keyword=_ --keyword=N_ --add-comments=TRANSLATORS: --sort-output --add-location=file \
    --package-name=orvane2pellux --msgid-bugs-address=- |
  sed -e '/^"POT-Creation-Date: /d' -e 's/charset=CHARSET/charset=UTF-8/'
