#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, seeds their corpora from the sample-data
# generator, and runs each for SECONDS (default 60). Findings are written to
# build-fuzz/findings/; the corpora grow in build-fuzz/corpus/ across runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build=build-fuzz
tools/install-deps.sh tests sanitize
targets=(fuzz_member_lookup fuzz_member_conversion fuzz_message_step fuzz_file_step)
CXX=clang++ cmake -S . -B "$build" -G Ninja -DORVANE_FUZZ=ON -DORVANE_WITH_QT=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target orvane-sample "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
for extended in "" --extended-ids; do
  "$build/tools/orvane-sample" --out "$seeds/sample$extended" --seed 7 $extended >/dev/null
done
python3 - "$seeds" <<'PY'
import os, struct, sys
root = sys.argv[1]
def read(*p):
    with open(os.path.join(root, *p), 'rb') as f: return f.read()
def part(b): return struct.pack('<H', len(b)) + b
def put(target, name, data):
    d = os.path.join(root, target); os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f: f.write(data)
for tag, ext in (('', 0), ('--extended-ids', 1)):
    ids = read('sample' + tag, 'home', 'IDS.BBS')
    put('fuzz_member_lookup', 'sample%d' % ext, bytes([ext, 5]) + ids)
    for opt in (0x00, 0x0F, 0x1F if ext else 0x0D):
        put('fuzz_member_conversion', 'sample%d-%02x' % (ext, opt),
            bytes([opt]) + part(b'5') + part(b'96/01/01 00:00:00') + ids)
msg = os.path.join(root, 'sample', 'msg')
cfg = read('sample', 'msg', 'BOARDS.CFG')
for name in sorted(os.listdir(msg)):
    if name.upper().startswith('MESS') and name.upper().endswith('.BBS'):
        # The first 40 records (96 bytes each: orvane/mess_record.h's kSize).
        bbs = read('sample', 'msg', name)[:96 * 40]
        txt = read('sample', 'msg', name[:-4] + '.TXT')
        put('fuzz_message_step', name, part(cfg) + part(bbs) + txt)
fcfg = read('sample', 'files', 'FBOARDS.CFG')
files = os.path.join(root, 'sample', 'files')
for name in sorted(os.listdir(files)):
    if name.upper().startswith('FILES') and name.upper().endswith('.BBS'):
        put('fuzz_file_step', name, part(fcfg) + read('sample', 'files', name)[:81 * 8])
PY

status=0
mkdir -p "$build/findings"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t: $seconds s"
  if ! "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
       -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$corpus" "$seeds/$t" 2>"$build/$t.log"; then
    status=1
    tail -n 40 "$build/$t.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$build/$t.log" | tr '\n' ' '
  echo "corpus: $(ls "$corpus" | wc -l) inputs"
done
exit $status
