#!/usr/bin/env bash
# Fails when po/orvane2pellux.pot is not what the sources mark now, or when a message
# of the sources has no finished translation in a catalogue (missing, untranslated or
# fuzzy); says which.
set -uo pipefail
cd "$(dirname "$0")"
status=0
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
./extract.sh > "$fresh"
if ! diff -u orvane2pellux.pot "$fresh"; then
  echo "po/orvane2pellux.pot is not current: run the update-po target (po/update_po.sh)"
  status=1
fi
for po in *.po; do
  # Every message of the sources translated, not fuzzy.
  if ! msgcmp "$po" "$fresh"; then
    echo "$po lacks translations of messages in the sources"
    status=1
  fi
  stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1) || status=1
  echo "$po: $stats"
  case "$stats" in
    *fuzzy* | *untranslated*) echo "$po has fuzzy or untranslated messages"; status=1 ;;
  esac
done
exit $status
