#!/usr/bin/env bash
# Loading a 12-megapixel PNG with nothing hidden in the application, from the drop to the
# encode page fully open, against the engine runs that load needs made directly on the
# same picture (de_mig for the text search, de_bin_A and de_bin for the file search),
# side by side in one run:
#   bench/windows_load.sh [BUILD_DIR] [ROUNDS]
# The application's own time (lumivex-harness load-timing, the application built from the
# same code, offscreen) is split into: the time before the detection (reading the file and
# the loading effect, 200 ms), the detection (its engine runs and the rest: the QR sweep of
# the parity plane and the package search), the page switch's pause (300 ms) and the slide
# (12 ticks). Goal:
# total <= engine runs + animation time + the detection's in-process work; the picture
# decode runs beside the engine and adds nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
app=$build/bin/lumivex-harness
engine=$build/bin/Murkweller
for tool in "$app" "$engine"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "ImageMagick's convert is needed to draw the test picture" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

convert -size 3000x4000 gradient:'#2050a0'-'#e0c070' -rotate 90 -attenuate 0.4 +noise Gaussian \
  -depth 8 -type TrueColor "PNG24:$work/photo.png"

now() { date +%s%N; }
engine_runs() {
  local t0; t0=$(now)
  "$engine" de_mig "$work/photo.png" "$work/mig.png" 0 >/dev/null
  "$engine" de_bin_A "$work/photo.png" "$work/a.bin" >/dev/null
  "$engine" de_bin "$work/photo.png" "$work/b.bin" >/dev/null
  echo $((($(now) - t0) / 1000000))
}
# Prints: total before detect detect_engine decode switch slide (ms; before and decode from
# the drop, switch from the detection's end, slide from the switch).
app_load() {
  "$app" load-timing "$work/photo.png" 2>/dev/null | awk '
    { v[$1] = $2 }
    END { print v["total"], v["detect_start"], v["detect_done"] - v["detect_start"], v["detect_engine_ms"],
                v["decode_done"], v["page_switched"] - v["detect_done"], v["panel_open"] - v["page_switched"] }'
}

printf '%-5s %7s %7s %7s %9s %9s %8s %7s %7s  %s\n' \
  round total before detect det_eng det_other decode_at switch slide engine_direct
sum_total=0
sum_budget=0
for r in $(seq 1 "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then
    read -r total before detect det_eng decode switch slide < <(app_load)
    direct=$(engine_runs)
  else
    direct=$(engine_runs)
    read -r total before detect det_eng decode switch slide < <(app_load)
  fi
  other=$((detect - det_eng))
  # What the load may cost: the engine runs, the detection's own work, the animations.
  budget=$((direct + other + 200 + 300 + slide))
  sum_total=$((sum_total + total))
  sum_budget=$((sum_budget + budget))
  printf '%-5s %7s %7s %7s %9s %9s %8s %7s %7s  %s\n' \
    "$r" "$total" "$before" "$detect" "$det_eng" "$other" "$decode" "$switch" "$slide" "$direct"
done
awk -v t="$sum_total" -v b="$sum_budget" 'BEGIN {
  printf "load total / (engine runs direct + detection work + animations) = %.2f\n", t / b }'
