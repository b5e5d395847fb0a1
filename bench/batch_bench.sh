#!/usr/bin/env bash
# Batch detection of many 2-megapixel pictures through lumivex-cli, against the engine runs
# the detection makes, run directly on the same pictures in the same order, side by side
# in one run:
#   lumivex-cli batch detect P1 ... PN   (one process for the whole list)
#   against, per picture, the runs whose results the detection needs:
#     text picture   de_mig
#     file picture   de_mig + de_bin_A
#     plain picture  de_mig + de_bin_A + de_bin
#   one lumivex-cli detect process per picture (the first 20), for what the batch adds,
#   and the floor: one in-process read of the same picture (OpenCV, no process start).
#   bench/batch_bench.sh [BUILD_DIR] [PICTURES]
# PICTURES (default 20, a few minutes on a busy machine; the full benchmark is 200) are
# half with a text, a quarter with a file and a quarter plain. Prints pictures per second,
# the ratio of the whole run to the sum of its engine runs (goal <= 1.10), the time per
# picture against one detect per picture and against the floor, and the share of bare
# engine starts in it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-20}
cli=$build/bin/lumivex-cli
engine=$build/bin/Murkweller
floor=$build/bin/bench_floor
for tool in "$cli" "$engine" "$floor"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
[ "$count" -ge 4 ] || { echo "PICTURES is at least 4" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Three sources of 1600 x 1250 (2.0 MP): plain, with a text, with a 20 KB file.
"$floor" gen "$work/plain.png" 1250 1600 7
head -c 20000 /dev/urandom >"$work/payload.bin"
text_src=$("$cli" write-text "$work/plain.png" "Lumivex batch benchmark: a text of a little over sixty characters.")
file_src=$("$cli" write-file "$work/plain.png" "$work/payload.bin")
mkdir -p "$work/list" "$work/direct"
texts=0; files=0; plains=0
pictures=()
kinds=()
for i in $(seq 1 "$count"); do
  # Interleaved kinds, each picture its own file: text, file, text, plain, ...
  case $((i % 4)) in
    1 | 3) k=text; src=$text_src; texts=$((texts + 1)) ;;
    2) k=file; src=$file_src; files=$((files + 1)) ;;
    *) k=plain; src=$work/plain.png; plains=$((plains + 1)) ;;
  esac
  cp "$src" "$work/list/p$i.png"
  pictures+=("$work/list/p$i.png")
  kinds+=("$k")
done

now() { date +%s%N; }

# Lets the program write out its data folder before anything is timed.
"$cli" capacity "$work/plain.png" >/dev/null

t0=$(now)
"$cli" batch detect "${pictures[@]}" >"$work/out.txt" || true
app=$(($(now) - t0))

t0=$(now)
for i in "${!pictures[@]}"; do
  p=${pictures[$i]}
  "$engine" de_mig "$p" "$work/direct/mig.png" 0 >/dev/null
  if [ "${kinds[$i]}" != text ]; then
    "$engine" de_bin_A "$p" "$work/direct/dump.bin" >/dev/null
    [ "${kinds[$i]}" = plain ] && "$engine" de_bin "$p" "$work/direct/dump.bin" >/dev/null
  fi
done
direct=$(($(now) - t0))

# One lumivex-cli detect per picture over the first (up to) 20 pictures: what the batch
# saves or adds over the single-picture command.
loop=$((count < 20 ? count : 20))
t0=$(now)
for p in "${pictures[@]:0:$loop}"; do "$cli" detect "$p" >/dev/null || true; done
single=$(($(now) - t0))

# Bare engine starts (no verb), as many as the direct runs made.
runs=0
for k in "${kinds[@]}"; do case $k in text) runs=$((runs + 1)) ;; file) runs=$((runs + 2)) ;; *) runs=$((runs + 3)) ;; esac; done
t0=$(now)
for _ in $(seq 1 20); do "$engine" >/dev/null; done
start=$((($(now) - t0) / 20))

decode=$("$floor" decode "$work/plain.png" 5)

# The rows speak the locale's language (Chinese or English).
found_text=$(grep -cE $'\t\\[(文本|text)\\]' "$work/out.txt" || true)
found_file=$(grep -cE $'\t\\[(文件|file)\\]' "$work/out.txt" || true)
found_none=$(grep -cE $'\t\\[(无|none)\\]' "$work/out.txt" || true)
if [ "$found_text" -ne "$texts" ] || [ "$found_file" -ne "$files" ] || [ "$found_none" -ne "$plains" ]; then
  echo "detection found $found_text texts, $found_file files, $found_none plain; expected $texts, $files, $plains" >&2
  exit 1
fi

awk -v n="$count" -v app="$app" -v direct="$direct" -v single="$single" -v loop="$loop" -v start="$start" -v runs="$runs" -v decode="$decode" \
    -v t="$texts" -v f="$files" -v p="$plains" 'BEGIN {
  per = app / 1e9 / n
  printf "pictures                 %d of 2.0 MP (%d text, %d file, %d plain)\n", n, t, f, p
  printf "batch detect             %.2f s  %.2f pictures/s\n", app / 1e9, n / (app / 1e9)
  printf "engine runs alone        %.2f s  (%d runs)\n", direct / 1e9, runs
  printf "run / engine runs        %.3f  (goal <= 1.10)\n", app / direct
  printf "time per picture         %.1f ms  (one detect process per picture: %.1f ms, batch / that %.3f)\n", per * 1000, single / 1e6 / loop, per * 1e9 / (single / loop)
  printf "in-process read (floor)  %.1f ms  -> per picture / floor %.2f\n", decode * 1000, per / decode
  printf "bare engine starts       %.1f ms each, %.1f ms per picture (%.0f %% of it)\n", start / 1e6, start / 1e6 * runs / n, 100 * start / 1e9 * runs / n / per
}'
