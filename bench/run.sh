#!/usr/bin/env bash
# The benchmark, in one command: builds the release programs, writes the large data set
# into bench/data (2000 members; 99 message boards of 2000 messages; 20 file boards of
# 500 files up to 1 MB), a variant of it (2500 small files a board, most without a long
# description, every name in mixed or lower case) and a one-board slice of the large set,
# then measures in the same run:
#   - the whole conversion with orvane2pellux-cli (log to /dev/null) and each step alone:
#     wall time, messages, entries and MB per second, peak memory (/usr/bin/time -v);
#   - system calls per converted message and per file entry (strace -c -f on the slice);
#   - instructions per converted message and per file entry (valgrind --tool=callgrind on
#     the slice less a stub of 20 of each, and less the run that converts nothing): exact
#     counts, where the wall times depend on what else the machine is doing;
#   - cp -r of the same source trees (of the file boards with --preserve=timestamps, as
#     the copies keep their times), and the conversion's time as a ratio to it;
#   - the message step's reads and writes alone, nothing converted (bench/io_floor.cc), as
#     a ratio to the same cp -r: what the step pays before it looks at a message;
#   - that both sets convert to the same bytes and log as before (digests, seed 1);
#   - the message step driven through the Qt window (QT_QPA_PLATFORM=offscreen), as a
#     ratio to the command line's speed.
# Prints the tables and writes them to bench/RESULTS.md (its notes after the marker
# line stay). Both caches are warmed by reading the source tree once before timing.
#
#   bench/run.sh                 everything
#   WITH_WINDOW=0 bench/run.sh   without Qt and the window's row
#   BUILD_DIR=... JOBS=2 SEED=1  another build folder, fewer compile jobs, another data set
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-$root/build-release}
data=$root/bench/data
results=$root/bench/RESULTS.md
seed=${SEED:-1}
with_window=${WITH_WINDOW:-1}
marker='<!-- Notes below this line are kept when bench/run.sh rewrites the file. -->'

say() { printf '== %s\n' "$*" >&2; }
die() { echo "bench/run.sh: $*" >&2; exit 1; }

# ---- what the build and the measurements need (installs only what is missing)
bench_parts=(bench)
if [ "$with_window" = 1 ]; then bench_parts+=(window); fi
tools/install-deps.sh build "${bench_parts[@]}" >&2

# ---- build
say "building (release) in $build"
qt=OFF
targets=(orvane-sample orvane2pellux-cli io-floor)
if [ "$with_window" = 1 ]; then qt=ON; targets+=(window-bench); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_WITH_QT=$qt -DORVANE_TESTS=OFF >/dev/null
ninja -C "$build" ${JOBS:+-j"$JOBS"} "${targets[@]}" >&2
cli=$build/src/programs/orvane2pellux-cli
sample=$build/tools/orvane-sample
io_floor=$build/bench/io-floor
window=$build/bench/window-bench

# ---- data
rm -rf "$data"
mkdir -p "$data"
say "writing the large data set into $data/large"
t0=$(date +%s.%N)
"$sample" --size large --seed "$seed" --out "$data/large" > "$data/large.summary"
t1=$(date +%s.%N)
generate_seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')
# The variant: the same members and messages; 20 file boards of 2500 small files (up to
# 16 KB), four in five without a long description; every name in mixed or lower case.
variant_options=(--size large --seed "$seed" --files 2500 --max-file-size 16384 --descriptions 20 --mixed-case)
"$sample" "${variant_options[@]}" --out "$data/variant" > "$data/variant.summary"
# The slice is board 1 of each kind of the large set, byte for byte.
"$sample" --size large --seed "$seed" --message-boards 1 --file-boards 1 --out "$data/slice" > "$data/slice.summary"
# The stub: the same members and one board of each kind with 20 messages and 20 entries.
# The slice's instructions less the stub's, over the messages (entries) between them,
# are what one more message (entry) costs: everything a run does once, listing the
# boards and building its tables included, falls out.
"$sample" --size large --seed "$seed" --message-boards 1 --file-boards 1 --messages 20 --files 20 \
  --out "$data/stub" > "$data/stub.summary"

figure() { awk -F': ' -v k="$2" '$1 == k { print $2 }' "$data/$1.summary"; }
members=$(figure large members)
messages=$(figure large messages)
entries=$(figure large "file entries")
message_bytes=$(figure large "message text bytes")
file_bytes=$(figure large "file bytes")
source_bytes=$(figure large "bytes written")
slice_messages=$(figure slice messages)
slice_entries=$(figure slice "file entries")
stub_messages=$(figure stub messages)
stub_entries=$(figure stub "file entries")
v_entries=$(figure variant "file entries")
v_file_bytes=$(figure variant "file bytes")
v_source_bytes=$(figure variant "bytes written")

say "warming the cache: reading the source tree once"
find "$data/large" "$data/variant" "$data/slice" -type f -print0 | xargs -0 cat > /dev/null

# ---- timed runs. Each is made REPEAT times (default 4: each order of a pair twice), the
# runs taking turns, and the fastest counts: the machine may be busy with other work
# meanwhile.
# measure NAME COMMAND...: the command's stdout goes to /dev/null, or to the file named
# by STDOUT.
repeat=${REPEAT:-4}
declare -A wall rss runs
measure() {
  local name=$1 t0 t1 seconds mb
  shift
  sync
  t0=$(date +%s.%N)
  local status=0
  /usr/bin/time -v -o "$data/$name.time" "$@" > "${STDOUT:-/dev/null}" 2> "$data/$name.err" || status=$?
  # The converter's 4 says that something of the source did not arrive: the data set's
  # missing uploads. The run itself completed.
  if [ "$status" -ne 0 ] && [ "$status" -ne 4 ]; then
    cat "$data/$name.err" >&2
    die "$name failed"
  fi
  t1=$(date +%s.%N)
  seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
  mb=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$data/$name.time")
  say "$name: $seconds s, $mb MB"
  runs[$name]+="$seconds "
  if [ -z "${wall[$name]:-}" ] || awk -v a="$seconds" -v b="${wall[$name]}" 'BEGIN { exit !(a < b) }'; then
    wall[$name]=$seconds
  fi
  if [ -z "${rss[$name]:-}" ] || awk -v a="$mb" -v b="${rss[$name]}" 'BEGIN { exit !(a > b) }'; then
    rss[$name]=$mb
  fi
}
fresh() { rm -rf "$1"; mkdir -p "$1"; }
# The digest of a target tree (every file but the two board lists, whose dates follow
# the clock, and the run's journal, which is not its output) and of the log (target and source folders named alike): the same bytes as
# before give the same digests.
output_digest() {  # output_digest TARGET SOURCE LOG
  local tree log
  tree=$(cd "$1" && find . -path ./.orvane2pellux -prune -o -type f ! -name Boards.Dat ! -name FBoards.Dat -print |
    LC_ALL=C sort |
    xargs -d '\n' sha256sum | sha256sum | cut -c1-16)
  log=$(sed "s#$1#<target>#g; s#$2#<source>#g" "$3" | sha256sum | cut -c1-16)
  echo "$tree $log"
}
# The digests that the program made of the two sets with seed 1 before its file access
# was reworked.
declare -A expected_output=([large]="0ae40c16ba0a02cb 07961055d88c676e" [variant]="091369422bad4819 37d003caa139ad66")
# Records in the message indexes and files copied under a target folder.
stored_messages() { find "$1/MES" -name 'MES??.IDX' -printf '%s\n' | awk '{ n += $1 / 112 } END { print n + 0 }'; }
copied_files() { find "$1/File" -type f -regex '.*/[0-9][0-9][0-9][0-9]*\.[^/]*' | wc -l; }

L=$data/large
V=$data/variant
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
window_run=""
# One timed run each, tidying up after itself.
# convert NAME ARGS...: the command line into a fresh $data/t, left for the caller to
# look at and remove.
convert() {
  local name=$1
  shift
  fresh "$data/t"
  measure "$name" "$cli" --target "$data/t" "$@"
}
# copy NAME DEST CP-ARGS...: cp -r into DEST, removed after.
copy() {
  local name=$1 dest=$2
  shift 2
  rm -rf "$dest"
  measure "$name" cp -r "$@" "$dest"
  rm -rf "$dest"
}
conv_all() {
  STDOUT=$data/all.log convert all --home "$L/home" --members --messages "$L/msg" --files "$L/files"
  all_stored=$(stored_messages "$data/t")
  all_copied=$(copied_files "$data/t")
  [ "$round" = 1 ] && digest_large=$(output_digest "$data/t" "$L" "$data/all.log")
  rm -rf "$data/t"
}
copy_all() { copy cp_all "$data/cp-all" "$L"; }
conv_v_all() {
  STDOUT=$data/v_all.log convert v_all --home "$V/home" --members --messages "$V/msg" --files "$V/files"
  [ "$round" = 1 ] && digest_variant=$(output_digest "$data/t" "$V" "$data/v_all.log")
  rm -rf "$data/t"
}
copy_v_all() { copy cp_v_all "$data/cp-v" "$V"; }
conv_v_files() { convert v_files --home "$V/home" --files "$V/files"; rm -rf "$data/t"; }
copy_v_files() { copy cp_v_files "$data/cp-v" --preserve=timestamps "$V/files"; }
conv_messages() {
  fresh "$data/t-messages"  # kept for the comparison with the window's output
  measure messages "$cli" --home "$L/home" --target "$data/t-messages" --messages "$L/msg"
}
copy_messages() { copy cp_msg "$data/cp-msg" "$L/msg"; }
conv_files() { convert files --home "$L/home" --files "$L/files"; rm -rf "$data/t"; }
copy_files() { copy cp_files "$data/cp-files" --preserve=timestamps "$L/files"; }
# A conversion and the copy it is held against, back to back so that the two meet the
# machine in about the same state; the conversion first in odd rounds, the copy first
# in even ones. On this kind of machine the first run after the round's other work
# (the deletion of thousands of files, above all) is the slower one, whichever it is.
in_turn() {
  if [ $((round % 2)) = 1 ]; then "$1"; "$2"; else "$2"; "$1"; fi
}

for round in $(seq "$repeat"); do
  say "round $round of $repeat"
  in_turn conv_all copy_all
  in_turn conv_v_all copy_v_all
  in_turn conv_v_files copy_v_files
  convert members --home "$L/home" --members
  rm -rf "$data/t"
  in_turn conv_messages copy_messages
  fresh "$data/t-floor"
  measure floor "$io_floor" "$L/msg" "$data/t-floor"
  rm -rf "$data/t-floor"
  in_turn conv_files copy_files
  if [ "$with_window" = 1 ]; then
    fresh "$data/t-window"
    STDOUT=$data/window.out measure window env QT_QPA_PLATFORM=offscreen "$window" --home "$L/home" \
      --target "$data/t-window" --messages "$L/msg"
    # The window's own clock runs from the click on Start to the closing box.
    seconds=$(awk '$1 == "seconds" { print $2 }' "$data/window.out")
    if [ -z "$window_run" ] || awk -v a="$seconds" -v b="$window_run" 'BEGIN { exit !(a < b) }'; then
      window_run=$seconds
    fi
  fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
if [ "$with_window" = 1 ]; then
  if diff -r -q "$data/t-window/MES" "$data/t-messages/MES" > /dev/null; then same=yes; else same=NO; fi
fi
rm -rf "$data/t-window" "$data/t-messages"

# ---- system calls on the slice
say "counting system calls on the slice"
calls() {  # calls NAME COMMAND...: total system calls, and the per-call table kept
  local name=$1
  shift
  # 4: completed, reporting uploads the data lacks on purpose.
  local status=0
  strace -c -f -o "$data/$name.strace" "$@" > /dev/null 2>&1 || status=$?
  [ "$status" = 0 ] || [ "$status" = 4 ] || die "$name under strace failed"
  awk '$NF == "total" { print $4 }' "$data/$name.strace"
}
S=$data/slice
fresh "$data/t"
message_calls=$(calls strace_messages "$cli" --home "$S/home" --target "$data/t" --messages "$S/msg")
fresh "$data/t"
file_calls=$(calls strace_files "$cli" --home "$S/home" --target "$data/t" --files "$S/files")
fresh "$data/t"
# The run that converts nothing: a message folder without a board list, unchecked.
baseline_calls=$(calls strace_none "$cli" --home "$S/home" --target "$data/t" --messages "$data/t" --no-checks)
rm -rf "$data/t"

# ---- instructions on the slice (exact, whatever the machine's load)
say "counting instructions on the slice (callgrind)"
instructions() {  # instructions NAME COMMAND...: instructions executed
  local name=$1 status=0
  shift
  valgrind --tool=callgrind --callgrind-out-file="$data/$name.callgrind" "$@" > /dev/null 2> "$data/$name.vg" ||
    status=$?
  [ "$status" = 0 ] || [ "$status" = 4 ] || die "$name under callgrind failed"
  awk '/Collected :/ { print $NF }' "$data/$name.vg"
}
fresh "$data/t"
message_ir=$(instructions ir_messages "$cli" --home "$S/home" --target "$data/t" --messages "$S/msg")
fresh "$data/t"
file_ir=$(instructions ir_files "$cli" --home "$S/home" --target "$data/t" --files "$S/files")
fresh "$data/t"
baseline_ir=$(instructions ir_none "$cli" --home "$S/home" --target "$data/t" --messages "$data/t" --no-checks)
fresh "$data/t"
stub_message_ir=$(instructions ir_stub_messages "$cli" --home "$data/stub/home" --target "$data/t" \
  --messages "$data/stub/msg")
fresh "$data/t"
stub_file_ir=$(instructions ir_stub_files "$cli" --home "$data/stub/home" --target "$data/t" --files "$data/stub/files")
rm -rf "$data/t"
# Per unit: what the whole run costs beyond the run that converts nothing, and what one
# more unit costs (slice less stub), which the target is held against.
ir_run_per_message=$(awk -v t="$message_ir" -v b="$baseline_ir" -v n="$slice_messages" \
  'BEGIN { printf "%.0f", (t - b) / n }')
ir_run_per_entry=$(awk -v t="$file_ir" -v b="$baseline_ir" -v n="$slice_entries" 'BEGIN { printf "%.0f", (t - b) / n }')
ir_per_message=$(awk -v t="$message_ir" -v b="$stub_message_ir" -v n="$slice_messages" -v m="$stub_messages" \
  'BEGIN { printf "%.0f", (t - b) / (n - m) }')
ir_per_entry=$(awk -v t="$file_ir" -v b="$stub_file_ir" -v n="$slice_entries" -v m="$stub_entries" \
  'BEGIN { printf "%.0f", (t - b) / (n - m) }')
# Per-call breakdown, the run that converts nothing subtracted: "name calls per unit".
breakdown() {
  awk -v n="$2" '$1 ~ /^[0-9.]+$/ && $NF != "total" { if (FILENAME == base) b[$NF] = $4; else c[$NF] = $4 }
      END { for (k in c) printf "%s %.2f\n", k, (c[k] - b[k]) / n }' base="$data/strace_none.strace" \
      "$data/strace_none.strace" "$data/$1.strace" |
    sort -k2 -n -r | awk '$2 >= 0.05 { printf "%s%s %s", sep, $1, $2; sep = ", " } END { print "" }'
}

# ---- the table
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
per_second() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", n / s }'; }
mb_per_second() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n / 1048576 / s }'; }
mb() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1048576 }'; }

per_message=$(awk -v t="$message_calls" -v b="$baseline_calls" -v n="$slice_messages" 'BEGIN { printf "%.1f", (t - b) / n }')
per_entry=$(awk -v t="$file_calls" -v b="$baseline_calls" -v n="$slice_entries" 'BEGIN { printf "%.1f", (t - b) / n }')
# A time ratio two ways: paired, which the target is held against, and the fastest run
# over the fastest copy. Paired: each round's ratio (the run and its copy back to back,
# so that a change in the machine's load between rounds falls out); two rounds in a row,
# one with the conversion first and one with the copy first, make one estimate, the
# geometric mean of their ratios, in which the cost of going first falls out too; the
# median of those estimates (of the rounds' own ratios with a single round).
paired() {  # paired RUN COPY
  paste <(tr ' ' '\n' <<< "${runs[$1]}") <(tr ' ' '\n' <<< "${runs[$2]}") |
    awk 'NF == 2 { r[++n] = $1 / $2 }
      END {
        if (n == 1) print r[1]
        for (i = 1; i + 1 <= n; i += 2) print sqrt(r[i] * r[i + 1])
      }' |
    sort -g | awk '{ e[NR] = $1 } END { printf "%.2f", NR % 2 ? e[(NR + 1) / 2] : (e[NR / 2] + e[NR / 2 + 1]) / 2 }'
}
files_vs_cp=$(paired files cp_files)
all_vs_cp=$(paired all cp_all)
messages_vs_cp=$(paired messages cp_msg)
floor_vs_cp=$(paired floor cp_msg)
v_files_vs_cp=$(paired v_files cp_v_files)
v_all_vs_cp=$(paired v_all cp_v_all)
best_ratio() { ratio "${wall[$1]}" "${wall[$2]}"; }
same_output() { if [ "$1" = "$2" ]; then echo "yes ($1)"; else echo "NO: $1, before $2"; fi; }
if [ "$seed" = 1 ]; then
  large_same=$(same_output "$digest_large" "${expected_output[large]}")
  variant_same=$(same_output "$digest_variant" "${expected_output[variant]}")
else
  large_same="not checked (seed $seed; $digest_large)"
  variant_same="not checked (seed $seed; $digest_variant)"
fi
peak=$(printf '%s\n' "${rss[all]}" "${rss[members]}" "${rss[messages]}" "${rss[files]}" "${rss[v_all]}" \
  "${rss[v_files]}" | sort -n | tail -1)
verdict() { if awk -v v="$1" 'BEGIN { exit !('"$2"') }'; then echo met; else echo MISSED; fi; }

report() {
  echo "# Benchmark results"
  echo
  echo "Run of bench/run.sh on $(date -u '+%Y-%m-%d %H:%M UTC'); nproc $(nproc);" \
    "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); Linux $(uname -r);" \
    "load average $load_before before the timed runs, $load_after after. Each time is the fastest of $repeat" \
    "runs; peak memory the largest. The ratios to cp -r below are paired: each conversion runs back to back with" \
    "its copy, first in odd rounds and second in even ones; each two rounds give the geometric mean of their" \
    "ratios, and the median of those is shown, with the fastest over the fastest beside it."
  echo
  echo "Data (seed $seed, written in $generate_seconds s): $members members; $messages messages on 99 boards" \
    "($(mb "$message_bytes") MB of text); $entries file entries on 20 boards ($(mb "$file_bytes") MB of files);" \
    "$(mb "$source_bytes") MB in all. The whole conversion stored $all_stored message records and copied" \
    "$all_copied files."
  echo
  echo "| run | wall (s) | throughput | MB/s | peak memory (MB) |"
  echo "|---|---:|---|---:|---:|"
  echo "| whole conversion: members, messages, files | ${wall[all]} | $(per_second "$messages" "${wall[all]}") messages/s and $(per_second "$entries" "${wall[all]}") entries/s over the whole run | $(mb_per_second "$source_bytes" "${wall[all]}") | ${rss[all]} |"
  echo "| member step alone | ${wall[members]} | $(per_second "$members" "${wall[members]}") members/s | | ${rss[members]} |"
  echo "| message step alone | ${wall[messages]} | $(per_second "$messages" "${wall[messages]}") messages/s | $(mb_per_second "$message_bytes" "${wall[messages]}") | ${rss[messages]} |"
  echo "| file step alone | ${wall[files]} | $(per_second "$entries" "${wall[files]}") entries/s | $(mb_per_second "$file_bytes" "${wall[files]}") | ${rss[files]} |"
  echo "| cp -r of the whole source tree | ${wall[cp_all]} | | $(mb_per_second "$source_bytes" "${wall[cp_all]}") | ${rss[cp_all]} |"
  echo "| cp -r --preserve=timestamps of the file boards' tree | ${wall[cp_files]} | | $(mb_per_second "$file_bytes" "${wall[cp_files]}") | ${rss[cp_files]} |"
  echo "| cp -r of the message source tree | ${wall[cp_msg]} | | $(mb_per_second "$message_bytes" "${wall[cp_msg]}") | ${rss[cp_msg]} |"
  echo "| the message step's reads and writes alone, nothing converted (bench/io_floor.cc) | ${wall[floor]} | | $(mb_per_second "$message_bytes" "${wall[floor]}") | ${rss[floor]} |"
  echo "| variant: whole conversion | ${wall[v_all]} | $(per_second "$v_entries" "${wall[v_all]}") entries/s over the whole run | $(mb_per_second "$v_source_bytes" "${wall[v_all]}") | ${rss[v_all]} |"
  echo "| variant: file step alone | ${wall[v_files]} | $(per_second "$v_entries" "${wall[v_files]}") entries/s | $(mb_per_second "$v_file_bytes" "${wall[v_files]}") | ${rss[v_files]} |"
  echo "| variant: cp -r of the whole source tree | ${wall[cp_v_all]} | | $(mb_per_second "$v_source_bytes" "${wall[cp_v_all]}") | ${rss[cp_v_all]} |"
  echo "| variant: cp -r --preserve=timestamps of the file boards' tree | ${wall[cp_v_files]} | | $(mb_per_second "$v_file_bytes" "${wall[cp_v_files]}") | ${rss[cp_v_files]} |"
  if [ "$with_window" = 1 ]; then
    echo "| message step in the Qt window (offscreen), process | ${wall[window]} | $(per_second "$messages" "${wall[window]}") messages/s | | ${rss[window]} |"
    echo "| the same, Start to closing box | $window_run | $(per_second "$messages" "$window_run") messages/s | | |"
  fi
  echo
  echo "System calls (strace -c -f on the slice: $slice_messages messages of board 1, $slice_entries entries of file board 1;" \
    "a run that converts nothing, $baseline_calls calls, subtracted):"
  echo
  echo "| unit | calls | of which |"
  echo "|---|---:|---|"
  echo "| per message | $per_message | $(breakdown strace_messages "$slice_messages") |"
  echo "| per file entry | $per_entry | $(breakdown strace_files "$slice_entries") |"
  echo
  echo "Instructions (valgrind --tool=callgrind on the same slice; exact counts, unlike the wall times above," \
    "which follow the machine's load). One more: the slice less a stub of $stub_messages messages and" \
    "$stub_entries entries on the same members, over the units between them. Whole run: the slice less a run" \
    "that converts nothing ($baseline_ir instructions), over the slice's units, so with what a run does once:"
  echo
  echo "| unit | one more | whole run |"
  echo "|---|---:|---:|"
  echo "| per message | $ir_per_message | $ir_run_per_message |"
  echo "| per file entry | $ir_per_entry | $ir_run_per_entry |"
  echo
  echo "| target | measured | |"
  echo "|---|---|---|"
  echo "| at most 1 system call per message | $per_message | $(verdict "$per_message" 'v <= 1.0') |"
  echo "| at most 3,000 instructions per message | $ir_per_message | $(verdict "$ir_per_message" 'v <= 3000') |"
  echo "| message step within 3 x cp -r of the message source tree | $messages_vs_cp x (fastest over fastest $(best_ratio messages cp_msg) x) | $(verdict "$messages_vs_cp" 'v <= 3') |"
  echo "| file step within 1.15 x cp -r --preserve=timestamps of the same files | $files_vs_cp x ($(best_ratio files cp_files) x) | $(verdict "$files_vs_cp" 'v <= 1.15') |"
  echo "| variant: file step within 1.15 x cp -r --preserve=timestamps of the same files | $v_files_vs_cp x ($(best_ratio v_files cp_v_files) x) | $(verdict "$v_files_vs_cp" 'v <= 1.15') |"
  echo "| whole conversion within 1.5 x cp -r of the whole source tree | $all_vs_cp x ($(best_ratio all cp_all) x) | $(verdict "$all_vs_cp" 'v <= 1.5') |"
  echo "| variant: whole conversion within 1.5 x cp -r | $v_all_vs_cp x ($(best_ratio v_all cp_v_all) x) | $(verdict "$v_all_vs_cp" 'v <= 1.5') |"
  echo "| peak memory of orvane2pellux-cli under 64 MB | $peak MB | $(verdict "$peak" 'v < 64') |"
  if [ "$with_window" = 1 ]; then
    local speed
    speed=$(ratio "${wall[messages]}" "${wall[window]}")
    echo "| window at least half the command line's speed (message step) | $speed x | $(verdict "$speed" 'v >= 0.5') |"
    echo
    echo "The window's message output is identical to the command line's: $same."
  fi
  echo
  echo "The message step's reads and writes alone (the same files, calls and buffers, nothing converted) take" \
    "$floor_vs_cp x cp -r of the message source tree (fastest over fastest $(best_ratio floor cp_msg) x); the step" \
    "itself $messages_vs_cp x."
  echo
  echo "The same bytes as before the rework (target tree and log digests): large set $large_same; variant $variant_same."
}

table=$(report)
notes=""
if [ -f "$results" ] && grep -qF "$marker" "$results"; then
  notes=$(awk -v m="$marker" 'found { print } $0 == m { found = 1 }' "$results")
fi
{
  echo "$table"
  echo
  echo "$marker"
  if [ -n "$notes" ]; then echo "$notes"; fi
} > "$results"
echo "$table"
echo
echo "(written to bench/RESULTS.md)"
