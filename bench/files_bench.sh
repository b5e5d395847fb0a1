#!/usr/bin/env bash
# Hiding a 1 MB file in a 12-megapixel picture and finding it again through lumivex-cli,
# against the same engine runs made directly on the same inputs, side by side in one run:
#   write-file  against  en_bin_A
#   detect      against  de_mig (the text search comes first) + de_bin_A, one after the
#               other (the application runs de_bin_A beside the text search and reads
#               its dump only when no text is found)
#   bench/files_bench.sh [BUILD_DIR] [ROUNDS]
# Prints the times of every round, each step's ratio application / engine and the ratio
# over all rounds. Goal: the application adds at most 10 % (ratio <= 1.10).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
cli=$build/bin/lumivex-cli
engine=$build/bin/Murkweller
for tool in "$cli" "$engine"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "ImageMagick's convert is needed to draw the test picture" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# A photo-like 4000 x 3000 picture (gradient with noise) and 1 MB of random bytes.
convert -size 3000x4000 gradient:'#2050a0'-'#e0c070' -rotate 90 -attenuate 0.4 +noise Gaussian \
  -depth 8 -type TrueColor "PNG24:$work/photo.png"
head -c 1048576 /dev/urandom >"$work/secret.bin"
# The file package the application builds: FF FE, content, FE FF, name, end marker.
{
  printf '\xff\xfe'; cat "$work/secret.bin"; printf '\xfe\xff'; printf 'secret.bin'
  printf '\xfe\xff\x98\x0a\x14\xfd\xfe\xff'
} >"$work/package.bin"
# Lets the program write out its data folder before anything is timed.
"$cli" capacity "$work/photo.png" >/dev/null

now() { date +%s%N; }
ns() { local t0; t0=$(now); "$@" >/dev/null; echo $(($(now) - t0)); }

# Application: package + en_bin_A + copy to the output name; then the text search
# (de_mig and the QR sweep), de_bin_A, the package search and the extraction.
app_write() { app_out=$("$cli" write-file "$work/photo.png" "$work/secret.bin" --depth 8); }
app_detect() {
  mkdir -p "$work/found$1"
  "$cli" detect "$app_out" --extract-to "$work/found$1" >/dev/null
}
# Engine alone: the same runs.
engine_write() { mkdir -p "$work/direct$1"; "$engine" en_bin_A "$work/photo.png" "$work/package.bin" "$work/direct$1/out.png"; }
engine_detect() {
  "$engine" de_mig "$work/direct$1/out.png" "$work/direct$1/mig.png" 0
  "$engine" de_bin_A "$work/direct$1/out.png" "$work/direct$1/dump.bin"
}

app_total=0
engine_total=0
printf '%-6s %9s %9s %7s %9s %9s %7s %7s\n' round app_wr eng_wr ratio app_det eng_det ratio total
for r in $(seq 1 "$rounds"); do
  # The order alternates so neither side always finds the caches warm.
  if [ $((r % 2)) -eq 1 ]; then
    t0=$(now); app_write; aw=$(($(now) - t0))
    ew=$(ns engine_write "$r")
    t0=$(now); app_detect "$r"; ad=$(($(now) - t0))
    ed=$(ns engine_detect "$r")
  else
    ew=$(ns engine_write "$r")
    t0=$(now); app_write; aw=$(($(now) - t0))
    ed=$(ns engine_detect "$r")
    t0=$(now); app_detect "$r"; ad=$(($(now) - t0))
  fi
  cmp -s "$app_out" "$work/direct$r/out.png" || { echo "output pictures differ in round $r" >&2; exit 1; }
  cmp -s "$work/found$r/secret.bin" "$work/secret.bin" || { echo "found file differs in round $r" >&2; exit 1; }
  rm -rf "$app_out" "$work/found$r" "$work/direct$r"
  a=$((aw + ad)); e=$((ew + ed))
  app_total=$((app_total + a)); engine_total=$((engine_total + e))
  awk -v r="$r" -v aw="$aw" -v ew="$ew" -v ad="$ad" -v ed="$ed" 'BEGIN {
    printf "%-6s %9.3f %9.3f %7.3f %9.3f %9.3f %7.3f %7.3f\n", r, aw / 1e9, ew / 1e9, aw / ew, ad / 1e9, ed / 1e9, ad / ed, (aw + ad) / (ew + ed)
  }'
done
awk -v a="$app_total" -v e="$engine_total" 'BEGIN {
  ratio = a / e
  printf "total  %10.3f %10.3f %7.3f  (application adds %.1f %%; goal <= 10 %%)\n", a / 1e9, e / 1e9, ratio, (ratio - 1) * 100
}'
