#!/usr/bin/env bash
# Prints what a conversion left in a target folder: every file with its size, and for
# the record files their record counts (User.dat: 608 bytes a member; Boards.Dat and
# FBoards.Dat: 204 bytes a board; MES/MESnn.IDX and each FILES.IDX: 112 bytes an entry,
# whose first byte marks it deleted).
# Usage: tools/target_summary.sh TARGET_DIR
set -euo pipefail

target=${1:?usage: target_summary.sh TARGET_DIR}
[ -d "$target" ] || { echo "target_summary.sh: $target: no such folder" >&2; exit 1; }
export LC_ALL=C

# Records of `size` bytes whose first byte is not 0.
flagged() { od -An -v -tu1 -w"$2" "$1" | awk '$1 != 0 { n++ } END { print n + 0 }'; }

# "N <what> of S bytes", with a warning when the file is not made of whole records.
records() {
  local file=$1 size=$2 what=$3 bytes
  bytes=$(stat -c %s "$file")
  if (( bytes % size != 0 )); then
    echo "$(( bytes / size )) $what of $size bytes and $(( bytes % size )) bytes more (not whole records)"
  else
    echo "$(( bytes / size )) $what of $size bytes"
  fi
}

row() { printf '%12s  %-44s %s\n' "$1" "$2" "$3"; }

echo "What landed in $target:"
row "bytes" "what" "path"
total_files=0
total_bytes=0
declare -A copies copy_bytes descriptions description_bytes
boards=()
while IFS= read -r -d '' file; do
  rel=${file#"$target"/}
  bytes=$(stat -c %s "$file")
  total_files=$(( total_files + 1 ))
  total_bytes=$(( total_bytes + bytes ))
  case "$rel" in
    User.dat)
      row "$bytes" "$(records "$file" 608 members)" "$rel" ;;
    Boards.Dat | FBoards.Dat)
      row "$bytes" "$(records "$file" 204 boards), $(flagged "$file" 204) visible" "$rel" ;;
    MES/MES??.IDX | File/*/FILES.IDX)
      row "$bytes" "$(records "$file" 112 entries), $(flagged "$file" 112) deleted" "$rel"
      if [[ $rel == File/* ]]; then boards+=("${rel%/FILES.IDX}"); fi ;;
    MES/*.TXT)
      row "$bytes" "message texts" "$rel" ;;
    File/*/*)
      board=${rel%/*}
      if [[ ${rel##*/} =~ ^[0-9]{3,}\. ]]; then  # nnn.<name>: an uploaded file
        copies[$board]=$(( ${copies[$board]:-0} + 1 ))
        copy_bytes[$board]=$(( ${copy_bytes[$board]:-0} + bytes ))
      else                                     # <name>.TXT: its long description
        descriptions[$board]=$(( ${descriptions[$board]:-0} + 1 ))
        description_bytes[$board]=$(( ${description_bytes[$board]:-0} + bytes ))
      fi ;;
    *)
      row "$bytes" "" "$rel" ;;
  esac
done < <(find "$target" -type f -print0 | sort -z)
for board in "${boards[@]}"; do
  row "${copy_bytes[$board]:-0}" "${copies[$board]:-0} uploaded files copied" "$board/nnn.*"
  row "${description_bytes[$board]:-0}" "${descriptions[$board]:-0} long descriptions" "$board/*.TXT"
done
while IFS= read -r -d '' dir; do
  if [ -z "$(ls -A "$dir")" ]; then row "" "empty folder" "${dir#"$target"/}/"; fi
done < <(find "$target" -mindepth 1 -type d -print0 | sort -z)
echo "$total_files files, $total_bytes bytes in all."
