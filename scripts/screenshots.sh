#!/usr/bin/env bash
# Takes screenshots of the application's main views under a virtual X server, so anyone
# can look at them: the start window, the encode page after loading a picture, the about
# page, the write result and found-file pages of a two-file drop, the found-file page of a
# file locked with a password, the batch window during and after a run, and a sheet of every
# skin picture (also at twice the pixel ratio, as on a high-DPI screen). Uses the
# application's test-only --screenshot switch (see app/windows/main.cpp).
#
#   bash scripts/screenshots.sh [build-dir] [output-dir]
#
# Defaults: build-dir "build", output-dir "<build-dir>/screenshots". Needs xvfb-run and
# ImageMagick (scripts/setup.sh installs both) and a built lumivex.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
APP=$BUILD/bin/lumivex
if [ ! -x "$APP" ]; then
  echo "no $APP: build the project first (cmake --build $BUILD)" >&2
  exit 1
fi
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# A photo-like sample picture (deterministic).
SAMPLE="$OUT/sample.png"
convert -seed 7 -size 1200x800 plasma:orange-steelblue -blur 0x3 "$SAMPLE"

run() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$APP" --screenshot "$@"
}
NOTE="$OUT/note.txt"
printf '一段藏在图片里的笔记\n' >"$NOTE"
rm -f "$OUT"/sample_LXfile*.png
run start "$OUT/start.png"
run encode "$OUT/encode.png" --picture "$SAMPLE"
run about "$OUT/about.png"
run encode "$OUT/write-result.png" --picture "$SAMPLE" --file "$NOTE"
run encode "$OUT/found-file.png" --picture "$OUT/sample_LXfile1.png"
# A file locked with a password: the found-file page says so before any password.
printf 'screenshot password\n' >"$OUT/password.txt"
LOCKED=$("$BUILD/bin/lumivex-cli" write-file "$SAMPLE" "$NOTE" --lock --password-file "$OUT/password.txt")
run encode "$OUT/found-locked.png" --picture "$LOCKED"
# The batch window during and after a run, over pictures with a text, a file and nothing,
# and the text input window.
BATCH="$OUT/batch-pictures"
rm -rf "$BATCH" && mkdir -p "$BATCH"
cp "$SAMPLE" "$BATCH/风景.png"
cp "$OUT/sample_LXfile1.png" "$BATCH/带文件.png"
cp "$LOCKED" "$BATCH/加密.png"
convert -seed 3 -size 640x480 plasma:seagreen-khaki "$BATCH/plain.jpg"
QT_QPA_PLATFORM=offscreen "$BUILD/bin/lumivex-cli" write-text "$BATCH/plain.jpg" \
  "批量处理：每一行显示图片里藏着的内容，这段文字只显示开头" >/dev/null 2>&1 && mv "$BATCH/plain_LXtext1.png" "$BATCH/带文本.png"
convert -seed 5 -size 320x240 plasma:plum-lightyellow "$BATCH/small.bmp"
run batch "$OUT/batch.png" --picture "$BATCH/风景.png" --picture "$BATCH/带文本.png" --picture "$BATCH/带文件.png" \
  --picture "$BATCH/加密.png" --picture "$BATCH/plain.jpg" --picture "$BATCH/small.bmp" --picture "$NOTE"
run skins "$OUT/skins.png"
QT_SCALE_FACTOR=2 run skins "$OUT/skins@2x.png"
echo "screenshots in $OUT: start encode about write-result found-file found-locked batch-running batch batch-input skins skins@2x (.png)"
