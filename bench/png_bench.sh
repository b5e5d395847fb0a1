#!/usr/bin/env bash
# The engine's PNG decode of common pictures (8-bit RGB, one zlib stream): its fast path
# against its libpng path (the calls the picture library's codec makes), side by side.
#   bench/png_bench.sh [BUILD_DIR] [ROUNDS] [PICTURE...]
# For each picture (default: the 2 MP and 12 MP pictures of bench/session_bench.py):
# median wall and CPU milliseconds of one decode inside a running process, and the peak
# memory of a process that decodes it once, each way, with the ratios fast / libpng.
# Goal: time ratio <= 0.6. The fast path holds the file and the inflated rows at once (no
# streaming inflate), so its peak is about the picture plus the file: ratio <= 1 + file / picture.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-15}
shift $(($# > 2 ? 2 : $#))
pictures=("$@")
[ ${#pictures[@]} -gt 0 ] || pictures=("$root/bench/out/session/plain2.png" "$root/bench/out/session/photo12.png")
tool=$build/bin/bench_png
[ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }

peak() { /usr/bin/time -f %M "$tool" once "$1" "$2" 2>&1 >/dev/null | tail -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%-14s %21s %21s %8s %8s %17s %6s\n' picture "fast wall/cpu ms" "libpng wall/cpu ms" "wall" "cpu" "peak fast/libpng" ratio
for picture in "${pictures[@]}"; do
  [ -f "$picture" ] || { echo "missing $picture (bench/session_bench.py makes it)" >&2; exit 1; }
  read -r fast_wall fast_cpu lib_wall lib_cpu < <("$tool" time "$picture" "$rounds")
  fast_peak=() lib_peak=()
  for _ in 1 2 3; do
    fast_peak+=("$(peak fast "$picture")")
    lib_peak+=("$(peak libpng "$picture")")
  done
  fp=$(printf '%s\n' "${fast_peak[@]}" | sort -n | sed -n 2p)
  lp=$(printf '%s\n' "${lib_peak[@]}" | sort -n | sed -n 2p)
  printf '%-14s %10s / %8s %10s / %8s %8s %8s %8s/%-8s %6s\n' "$(basename "$picture")" "$fast_wall" "$fast_cpu" \
    "$lib_wall" "$lib_cpu" "$(ratio "$fast_wall" "$lib_wall")" "$(ratio "$fast_cpu" "$lib_cpu")" \
    "$((fp / 1024))M" "$((lp / 1024))M" "$(ratio "$fp" "$lp")"
done
