#!/usr/bin/env bash
# The analysis of pictures from other programs on pictures this project did not make.
#   bench/analysis_bench.sh [BUILD_DIR]
#
# Photos: Debian packages, fetched with apt-get download and unpacked here (not installed):
# - plasma-workspace-wallpapers: the eleven photos among its wallpapers (2560 x 1600 JPEGs,
#   reduced by 3 with an area average, which leaves no trace of their 8 x 8 blocks);
# - python3-skimage: its photos stored as PNG (astronaut, coffee, chelsea, both motorcycle
#   views; camera, brick, grass, gravel, moon, coins in grey), as they are.
# Up to two 384 x 384 crops of each, 33 in all, make the goal set. The bench replaces their
# lowest bits at random at rates 0.05, 0.1, 0.2, 0.4, 0.6 and 1.0. Former JPEGs (crops of the
# wallpapers at full size, and the goal set through JPEG at quality 75) are measured apart.
# Peers, installed with apt-get when they are missing and this runs as root or with sudo,
# else skipped with a note: stepic (texts, stop bit every three pixels), stegosuite (files
# in PNG), steghide and outguess (files in JPEG).
#
# Goals: clean photos called suspect at most 1 in 24; every picture at rate 0.2 or more and 3
# of 4 at 0.1 called suspect; mean absolute error of the rate <= 0.03; texts in plain layouts
# shown for nearly all. The analysis's own time on a 12-megapixel picture is printed against
# the engine's decode of it. The analysis of a list, lumivex-cli analyze (one program, each
# picture decoded once in an engine session for this program's own detection and the
# analysis, two pictures at a time where there are two cores), against
# decoding each picture once in a process of its own: at most 0.5 x that, on the goal set's
# crops, on the wallpapers as PNG pictures (also with an Exif chunk) and on the wallpaper
# JPEGs.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$build/bin/bench_analysis
[ -x "$tool" ] || { echo "missing $tool (build the target bench_analysis first)" >&2; exit 1; }
out=$root/bench/out/analysis
mkdir -p "$out/debs"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo -n"

# Unpacks a Debian package into $out/pkg (downloaded once).
unpack() {
  local deb
  deb=$(ls "$out/debs/$1"_*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    (cd "$out/debs" && apt-get download "$1" >/dev/null 2>&1) || return 1
    deb=$(ls "$out/debs/$1"_*.deb | head -1)
  fi
  dpkg-deb -x "$deb" "$out/pkg"
}

# Installs a peer tool's package unless its command is there; false when it cannot.
peer() {
  command -v "$1" >/dev/null 2>&1 && return 0
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$2" >/dev/null 2>&1
  command -v "$1" >/dev/null 2>&1
}

for p in plasma-workspace-wallpapers python3-skimage; do
  unpack "$p" || { echo "cannot fetch the Debian package $p (apt-get download): no photos" >&2; exit 1; }
done
wall=$out/pkg/usr/share/wallpapers
sk=$out/pkg/usr/lib/python3/dist-packages/skimage/data
photos=(BytheWater ColdRipple ColorfulCups DarkestHour EveningGlow FallenLeaf Grey Kite OneStandsOut Path summer_1am)
wall_jpegs=()
for w in "${photos[@]}"; do wall_jpegs+=("$wall/$w/contents/images/2560x1600.jpg"); done

rm -rf "$out/crops" "$out/former" "$out/q75" "$out/peers" "$out/jpeg"
mkdir -p "$out/q75" "$out/peers" "$out/jpeg"
"$tool" prepare "$out/crops" 384 3 "${wall_jpegs[@]}" >/dev/null 2>&1
"$tool" prepare "$out/crops" 384 1 "$sk"/{astronaut,coffee,chelsea,motorcycle_left,motorcycle_right,camera,brick,grass,gravel,moon,coins}.png >/dev/null 2>&1
"$tool" prepare "$out/former" 384 1 "${wall_jpegs[@]}" >/dev/null 2>&1
for f in "$out"/crops/*.png; do
  convert "$f" -quality 75 "$out/q75/tmp.jpg" && convert "$out/q75/tmp.jpg" "$out/q75/$(basename "$f")"
done
rm -f "$out/q75/tmp.jpg"

echo "== Goal set: $(ls "$out"/crops/*.png | wc -l) crops of photos, random lowest-bit replacement made by the bench"
"$tool" rates "$out"/crops/*.png > "$out/rates.tsv" 2>/dev/null
sed -n '/^SUMMARY/,$p' "$out/rates.tsv"
echo
echo "== Former JPEGs, measured apart (verdict 'unsure' is expected near the threshold)"
echo "-- crops of the wallpapers at full size:"
"$tool" rates "$out"/former/*.png 2>/dev/null | sed -n '/^SUMMARY/,$p' | sed 1d
echo "-- the goal set through JPEG at quality 75:"
"$tool" rates "$out"/q75/*.png 2>/dev/null | sed -n '/^SUMMARY/,$p' | sed 1d
echo
echo "== Texts in plain layouts, written by the bench into the goal set"
"$tool" texts "$out"/crops/*.png 2>/dev/null | tail -2
colour=()
for f in "$out"/crops/*.png; do
  case $(basename "$f") in *camera* | *brick* | *grass* | *gravel* | *moon* | *coins*) ;; *) colour+=("$f") ;; esac
done
if peer stepic stepic; then
  texts=("The quick brown fox jumps over the lazy dog near the riverbank."
    "Meeting moved to Thursday, room 4B, bring the signed contract."
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit.")
  made=()
  i=0
  for f in "${colour[@]}"; do
    t=${texts[$((i % 3))]}
    printf '%s' "$t" > "$out/peers/msg.txt"
    o="$out/peers/stepic_$i.png"
    stepic -e -i "$f" -t "$out/peers/msg.txt" -o "$o" -f PNG 2>/dev/null && made+=("$i")
    i=$((i + 1))
  done
  hits=0
  for i in "${made[@]}"; do
    t=${texts[$((i % 3))]}
    "$tool" found "$t" "$out/peers/stepic_$i.png" 2>/dev/null | grep -q '^shown 1' && hits=$((hits + 1))
  done
  echo "texts hidden by stepic (Debian's python3 tool): shown $hits of ${#made[@]}"
else
  echo "stepic: not installed and cannot be installed here; skipped"
fi
echo
echo "== Files hidden by a peer desktop tool in PNG"
if peer stegosuite stegosuite; then
  head -c 4000 /dev/urandom > "$out/peers/small.bin"
  head -c 16000 /dev/urandom > "$out/peers/large.bin"
  for size in small large; do
    made=()
    for f in "${colour[@]:0:6}"; do
      o="$out/peers/stegosuite_${size}_$(basename "$f")"
      stegosuite embed -k benchkey -f "$out/peers/$size.bin" -o "$o" "$f" >/dev/null 2>&1 && made+=("$o")
    done
    bytes=$(stat -c %s "$out/peers/$size.bin")
    share=$(awk -v b="$bytes" 'BEGIN { printf "%.2f", b * 8 / (384 * 384 * 3) }')
    echo "-- stegosuite, a file of $bytes bytes (its bits are a share $share of a crop's samples):"
    "$tool" found file:none "${made[@]}" 2>/dev/null | sed 's/^  \([^:]*\): not shown; statistics/  \1:/; s/^shown 0 of \([0-9]*\); statistics/  files shown 0 of \1 (encrypted, as expected); statistics/'
  done
else
  echo "stegosuite: not installed and cannot be installed here; skipped"
fi
echo
echo "== JPEG checks on coefficients"
"$tool" jpeg "clean wallpaper photos (2560 x 1600)" "${wall_jpegs[@]}" 2>/dev/null | tail -1
for f in "$out"/crops/*.png; do convert "$f" -quality 85 "$out/jpeg/$(basename "$f" .png).jpg"; done
"$tool" jpeg "clean crops at quality 85" "$out"/jpeg/*.jpg 2>/dev/null | tail -1
for share in 0.02 0.05 0.2 1.0; do
  rm -rf "$out/jsteg"
  "$tool" jsteg "$out/jsteg" "$share" "${wall_jpegs[@]}" 2>/dev/null
  "$tool" jpeg "lowest-bit replacement of coefficients, share $share from the start, wallpaper photos" "$out"/jsteg/*.jpg 2>/dev/null | tail -1
done
for share in 0.2 1.0; do
  rm -rf "$out/jsteg"
  "$tool" jsteg "$out/jsteg" "$share" "$out"/jpeg/*.jpg 2>/dev/null
  "$tool" jpeg "lowest-bit replacement of coefficients, share $share from the start, crops at quality 85" "$out"/jsteg/*.jpg 2>/dev/null | tail -1
done
printf 'A short secret note for the benchmark.\n%.0s' {1..40} > "$out/peers/note.txt"
if peer steghide steghide; then
  made=()
  for f in "${wall_jpegs[@]}"; do
    o="$out/peers/steghide_$(basename "$(dirname "$(dirname "$(dirname "$f")")")").jpg"
    steghide embed -q -f -cf "$f" -ef "$out/peers/note.txt" -sf "$o" -p benchkey 2>/dev/null && made+=("$o")
  done
  "$tool" jpeg "steghide (keeps the histogram)" "${made[@]}" 2>/dev/null | tail -1
else
  echo "steghide: not installed and cannot be installed here; skipped"
fi
if peer outguess outguess; then
  made=()
  for f in "${wall_jpegs[@]}"; do
    o="$out/peers/outguess_$(basename "$(dirname "$(dirname "$(dirname "$f")")")").jpg"
    outguess -k benchkey -d "$out/peers/note.txt" "$f" "$o" >/dev/null 2>&1 && made+=("$o")
  done
  "$tool" jpeg "outguess (corrects the histogram)" "${made[@]}" 2>/dev/null | tail -1
else
  echo "outguess: not installed and cannot be installed here; skipped"
fi
echo
echo "== Time"
"$tool" time "$wall/Path/contents/images/2560x1600.jpg" "$out/photo12.png" 2>/dev/null | tee "$out/time.txt"
decoder=$build/bin/bench_decode
if [ -x "$decoder" ]; then
  runs=()
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$decoder" decode "$out/photo12.png"
    runs+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')")
  done
  process=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
  analysis=$(sed -n 's/.*whole analysis \([0-9.]*\) s.*/\1/p' "$out/time.txt")
  echo "  a decode-only process (the picture library's codec, process start included): $process s;" \
    "the analysis is $(awk -v a="$analysis" -v p="$process" 'BEGIN { printf "%.2f", a / p }') x that"
fi
echo
echo "== Analysis of a list: lumivex-cli analyze against one decode-only process per picture"
cli=$build/bin/lumivex-cli
if [ -x "$cli" ] && [ -x "$decoder" ]; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR=$out/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # The wallpapers as PNG pictures: plain ones (metadata stripped), and with the Exif chunk
  # the conversion keeps from the JPEG, which takes libpng's streaming decode rather than
  # the engine's plain one (common/plain_png.h).
  rm -rf "$out/list" "$out/list-exif" && mkdir -p "$out/list" "$out/list-exif"
  for f in "${wall_jpegs[@]}"; do
    name=$(basename "$(dirname "$(dirname "$(dirname "$f")")")").png
    convert "$f" -strip "$out/list/$name" 2>/dev/null
    convert "$f" "$out/list-exif/$name" 2>/dev/null
  done
  # As a user's pictures are: settled on disk (the session keeps a picture decoded only
  # then), and the program's data folder written out before anything is timed.
  touch -d '1 minute ago' "$out"/crops/*.png "$out"/list/*.png "$out"/list-exif/*.png
  "$cli" capacity "$out/list/Path.png" >/dev/null 2>&1
  now() { date +%s%N; }
  median() { sort -n | sed -n 2p; }
  list_ratio() {
    local label=$1
    shift
    local a=() d=() t0
    for _ in 1 2 3; do
      t0=$(now)
      "$cli" analyze "$@" >/dev/null 2>&1
      a+=($(($(now) - t0)))
      t0=$(now)
      for p in "$@"; do "$decoder" decode "$p"; done
      d+=($(($(now) - t0)))
    done
    local am dm
    am=$(printf '%s\n' "${a[@]}" | median)
    dm=$(printf '%s\n' "${d[@]}" | median)
    awk -v l="$label" -v n="$#" -v a="$am" -v d="$dm" 'BEGIN {
      printf "  %-44s analyze %.2f s, decode processes %.2f s: ratio %.2f (goal <= 0.5)\n", l " (" n ")", a / 1e9, d / 1e9, a / d }'
  }
  list_ratio "crops of photos, 384 x 384 PNG" "$out"/crops/*.png
  list_ratio "wallpaper photos, 2560 x 1600 PNG" "$out"/list/*.png
  list_ratio "the same PNGs with an Exif chunk" "$out"/list-exif/*.png
  list_ratio "wallpaper photos, 2560 x 1600 JPEG" "${wall_jpegs[@]}"
  echo "  (load: $(uptime | sed 's/.*load average: //'))"
else
  echo "missing $cli or $decoder: skipped"
fi
