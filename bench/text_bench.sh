#!/usr/bin/env bash
# Hiding a 500-character text in a 12-megapixel picture and reading it back through
# lumivex-cli, against the engine runs alone on the same picture, side by side in one run:
#   write-text  against  en_mig (with an info picture the engine enlarges to the same size)
#   read-text   against  de_mig
#   bench/text_bench.sh [BUILD_DIR] [ROUNDS]
# What the application adds: for a write the symbol, the fit test and the copy to the
# output name; for a read the plane's PNG decoding, the symbol search and the QR
# decoding; for both, lumivex-cli's own start (measured apart on a tiny picture, where
# the engine has next to nothing to do, and taken off in the "decoding adds" figure).
# Times are wall-clock seconds and CPU seconds (user + system, all processes), the CPU
# figures being the steadier on a shared machine. Goal: decoding adds at most 0.3 s.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
cli=$build/bin/lumivex-cli
engine=$build/bin/Murkweller
for tool in "$cli" "$engine" /usr/bin/time; do
  [ -x "$tool" ] || { echo "missing $tool (build first; /usr/bin/time is Debian's time package)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "ImageMagick's convert is needed to draw the test pictures" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is needed to write the test text" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A photo-like 4000 x 3000 picture (gradient with noise), and a tiny one.
convert -size 3000x4000 gradient:'#2050a0'-'#e0c070' -rotate 90 -attenuate 0.4 +noise Gaussian \
  -depth 8 -type TrueColor "PNG24:$work/photo.png"
convert -size 60x50 gradient:'#2050a0'-'#e0c070' -attenuate 0.4 +noise Gaussian \
  -depth 8 -type TrueColor "PNG24:$work/tiny.png"
# 500 characters: 400 letters and signs, 100 Chinese characters (700 UTF-8 bytes, version 25).
python3 -c '
import sys
latin = ("The quick brown fox jumps over the lazy dog; 0123 " * 10)[:400]
chinese = ("隐写术把信息藏在图片的像素里" * 10)[:100]
sys.stdout.buffer.write((latin + chinese).encode("utf-8"))' >"$work/text.txt"
# The engine's en_mig costs the same for every symbol it enlarges to one size (here
# 2400 x 2400): a 29-pixel black-and-white picture stands in for the text symbol.
convert -size 29x29 pattern:checkerboard -type TrueColor "PNG24:$work/info.png"
# Lets the program write out its data folder before anything is timed.
"$cli" read-text "$work/tiny.png" >/dev/null 2>&1

# measure NAME COMMAND...: runs the command, leaves "wall cpu" in $work/NAME.
measure() {
  local name=$1; shift
  /usr/bin/time -f '%e %U %S' -o "$work/$name.t" "$@" >"$work/$name.out" 2>/dev/null
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/$name.t" >"$work/$name"
}
wall() { cut -d' ' -f1 "$work/$1"; }
cpu() { cut -d' ' -f2 "$work/$1"; }

printf '%-5s | %-23s | %-23s | %-23s\n' "" "write (app eng added)" "read (app eng added)" "start-up on tiny picture"
for r in $(seq 1 "$rounds"); do
  steps=(aw ew ar er as es)
  # The order alternates so neither side always finds the caches warm.
  [ $((r % 2)) -eq 0 ] && steps=(ew aw er ar es as)
  for step in "${steps[@]}"; do
    case $step in
      aw) measure aw "$cli" write-text "$work/photo.png" --text-file "$work/text.txt"; out=$(cat "$work/aw.out") ;;
      ew) measure ew "$engine" en_mig "$work/photo.png" "$work/info.png" "$work/direct.png" 0 ;;
      ar) measure ar "$cli" read-text "$work/written.png" ;;
      er) measure er "$engine" de_mig "$work/written.png" "$work/plane.png" 0 ;;
      as) measure as "$cli" read-text "$work/tiny.png" ;;
      es) measure es "$engine" de_mig "$work/tiny.png" "$work/tiny_plane.png" 0 ;;
    esac
    # Both reads read the application's output of this round.
    if [ "$step" = aw ]; then mv "$out" "$work/written.png"; fi
    if [ "$step" = ew ] && [ ! -e "$work/written.png" ]; then cp "$work/direct.png" "$work/written.png"; fi
  done
  # read-text prints the text and a line break.
  printf '\n' | cat "$work/text.txt" - | cmp -s - "$work/ar.out" || { echo "text read back differs in round $r" >&2; exit 1; }
  rm -f "$work/written.png" "$work/direct.png" "$work/plane.png"
  for k in aw ew ar er as es; do cat "$work/$k"; done | awk -v r="$r" '
    { w[NR] = $1; c[NR] = $2 }
    END {
      printf "%-5s | wall %5.2f %5.2f %+5.2f | wall %5.2f %5.2f %+5.2f | wall %5.2f %5.2f %+5.2f\n", r,
        w[1], w[2], w[1] - w[2], w[3], w[4], w[3] - w[4], w[5], w[6], w[5] - w[6]
      printf "%-5s |  cpu %5.2f %5.2f %+5.2f |  cpu %5.2f %5.2f %+5.2f |  cpu %5.2f %5.2f %+5.2f\n", "",
        c[1], c[2], c[1] - c[2], c[3], c[4], c[3] - c[4], c[5], c[6], c[5] - c[6]
      printf "%-5s | decoding adds %.2f s wall, %.2f s cpu (read added less start-up added)\n", "",
        (w[3] - w[4]) - (w[5] - w[6]), (c[3] - c[4]) - (c[5] - c[6])
    }' | tee -a "$work/rounds"
done
grep 'decoding adds' "$work/rounds" | awk '{ w += $4; c += $7; n++ } END {
  printf "mean: decoding adds %.2f s wall, %.2f s cpu over %d rounds (goal <= 0.3 s)\n", w / n, c / n, n }'
