#!/usr/bin/env bash
# Takes screenshots of the application's views under a virtual X server, so anyone can
# look at them, in both languages (a Chinese locale into <output-dir>/zh, an English one
# into <output-dir>/en): the start window, the about page, every page of the operation
# panel (encode, with the write-buttons strip at either end, too-large, write-text, write
# result for a file and a text, found-text, found-file with a long name and locked with a
# password, the same for a JPEG photo that stays a JPEG, watermark write and result, the
# write pages' notes for a picture with transparent parts and a visibly recoloured one,
# spectrum views, the nothing-found page with what the analysis of other programs' hiding
# suspects and read), the batch window during and after a run (also with the analysis
# column) and its text input window, the dialogs (passwords, the file to hide, a question
# and a failure message), a sheet of every skin picture (also at twice the
# pixel ratio, as on a high-DPI screen), and the keyboard's focus on controls of each
# kind (focus-*.png). Uses lumivex-harness, the application built from
# the same code with test-only switches (see tests/harness/harness_main.cpp); the pictures
# that hide something are written by the earlier runs and by lumivex-cli.
#
#   bash scripts/screenshots.sh [build-dir] [output-dir]
#
# Defaults: build-dir "build", output-dir "<build-dir>/screenshots"; LANGUAGES="zh" or "en"
# takes one language only. Needs xvfb-run and ImageMagick (scripts/setup.sh installs both)
# and a built lumivex-harness.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
APP=$BUILD/bin/lumivex-harness
if [ ! -x "$APP" ]; then
  echo "no $APP: build the project first (cmake --build $BUILD)" >&2
  exit 1
fi
mkdir -p "$OUT"
ROOT=$(cd "$OUT" && pwd)

harness() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$APP" "$@"
}
run() {
  harness screenshot "$@"
}

# Every view in one language: OUT is its folder, LC_ALL its locale (the programs follow it).
shots() {
  local OUT=$1
  export LC_ALL=$2
  mkdir -p "$OUT"

  # A photo-like sample picture (deterministic).
  SAMPLE="$OUT/sample.png"
  convert -seed 7 -size 1200x800 plasma:orange-steelblue -blur 0x3 "$SAMPLE"

  NOTE="$OUT/note.txt"
  printf '一段藏在图片里的笔记\n' >"$NOTE"
  LONG="$OUT/一份名字很长很长的年度总结报告-最终版-第三次修改-请勿外传-2026年12月.txt"
  printf '长名字的文件\n' >"$LONG"
  BIG="$OUT/big.bin"
  head -c 300000 /dev/urandom >"$BIG"
  SMALL="$OUT/small.png"
  convert -seed 3 -size 160x120 plasma:gold-teal "$SMALL"
  TEXT=$'隐藏在图片里的一段文字。\nLumivex 岚纹：把文本写成二维码，藏进蓝色通道的最低位。\n第三行\n第四行\n第五行\n第六行，超过五行时出现滚动条'
  rm -f "$OUT"/sample_LX*.png "$OUT"/small_LX*.png "$OUT"/sample-narrow_LX*.png "$OUT"/photo_LX*.jpg
  run start "$OUT/start.png"
  run encode "$OUT/encode.png" --picture "$SAMPLE"
  run encode-scrolled "$OUT/encode-scrolled.png" --picture "$SAMPLE"
  run about "$OUT/about.png"
  run encode "$OUT/too-large.png" --picture "$SMALL" --file "$BIG"
  run encode "$OUT/write-result.png" --picture "$SAMPLE" --file "$NOTE"
  run encode "$OUT/found-file.png" --picture "$OUT/sample_LXfile1.png"
  # A file locked with a password: the found-file page says so before any password.
  printf 'screenshot password\n' >"$OUT/password.txt"
  LOCKED=$("$BUILD/bin/lumivex-cli" write-file "$SAMPLE" "$NOTE" --lock --password-file "$OUT/password.txt")
  run encode "$OUT/found-locked.png" --picture "$LOCKED"
  # A long name, elided on the found-file page (the third file written into the sample).
  run encode "$OUT/write-result-long.png" --picture "$SAMPLE" --file "$LONG"
  run encode "$OUT/found-file-long.png" --picture "$OUT/sample_LXfile3.png"
  run write-text "$OUT/write-text.png" --picture "$SAMPLE" --text "$TEXT"
  run write-text "$OUT/write-text-too-long.png" --picture "$SMALL" --text "$TEXT$TEXT$TEXT"
  run text-result "$OUT/text-result.png" --picture "$SAMPLE" --text "$TEXT"
  run encode "$OUT/found-text.png" --picture "$OUT/sample_LXtext1.png"
  # A JPEG photo: the encode page offers keeping it a JPEG; what is written into it stays a
  # JPEG and is found on load.
  PHOTO="$OUT/photo.jpg"
  convert "$SAMPLE" -quality 90 "$PHOTO"
  run encode "$OUT/encode-jpeg.png" --picture "$PHOTO"
  run encode "$OUT/write-result-jpeg.png" --picture "$PHOTO" --file "$NOTE"
  run encode "$OUT/found-file-jpeg.png" --picture "$OUT/photo_LXfile1.jpg"
  run write-text "$OUT/write-text-jpeg.png" --picture "$PHOTO" --text "$TEXT"
  run text-result "$OUT/text-result-jpeg.png" --picture "$PHOTO" --text "$TEXT"
  run encode "$OUT/found-text-jpeg.png" --picture "$OUT/photo_LXtext1.jpg"
  run mark-write "$OUT/mark-write.png" --picture "$SAMPLE"
  run mark-result "$OUT/mark-result.png" --picture "$SAMPLE"
  # A picture with transparent parts: the write pages note that the outputs lose them.
  CLEAR="$OUT/sample-clear.png"
  convert "$SAMPLE" \( -size 1200x800 gradient:white-gray60 \) -alpha off -compose copy_opacity -composite "$CLEAR"
  run encode "$OUT/encode-transparent.png" --picture "$CLEAR"
  run write-text "$OUT/write-text-transparent.png" --picture "$CLEAR" --text "$TEXT"
  run mark-write "$OUT/mark-write-transparent.png" --picture "$CLEAR"
  # A picture whose channels span a narrow range: the watermark's stretch changes it visibly
  # (with grain, so that the mark shows in its spectrum).
  NARROW="$OUT/sample-narrow.png"
  convert "$SAMPLE" -attenuate 0.6 +noise Gaussian +level 40%,58% "$NARROW"
  run mark-result "$OUT/mark-result-recoloured.png" --picture "$NARROW"
  run spectrum "$OUT/spectrum.png" --picture "$SAMPLE"
  run spectrum-green "$OUT/spectrum-green.png" --picture "$OUT/sample_LXEW1.png"
  # What another program might have left: random lowest-bit replacement of 40 % of the
  # samples, then (with stepic, when installed) a text stored with a stop bit every three
  # pixels. Pictures the analysis reads from are older than the session's 2 s, as users' are.
  OTHERS="$OUT/sample-others.png"
  convert "$SAMPLE" -depth 8 -fx "rand()<0.4 ? (2*floor(floor(u*255+0.5)/2) + floor(rand()*2))/255 : u" -depth 8 "$OTHERS"
  if command -v stepic >/dev/null 2>&1; then
    printf 'Meet me at the old bridge at nine, bring the signed papers and the map.' >"$OUT/message.txt"
    stepic -e -i "$OTHERS" -t "$OUT/message.txt" -o "$OTHERS" -f PNG
  fi
  touch -d '1 minute ago' "$OTHERS"
  run spectrum "$OUT/spectrum-analysis.png" --picture "$OTHERS"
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
  harness batch "$OUT/batch.png" --picture "$BATCH/风景.png" --picture "$BATCH/带文本.png" --picture "$BATCH/带文件.png" \
    --picture "$BATCH/加密.png" --picture "$BATCH/plain.jpg" --picture "$BATCH/small.bmp" --picture "$NOTE"
  cp "$OTHERS" "$BATCH/其他程序.png"
  harness batch "$OUT/batch-analysis.png" --analyse --picture "$BATCH/风景.png" --picture "$BATCH/带文件.png" \
    --picture "$BATCH/其他程序.png" --picture "$BATCH/plain.jpg"
  for dialog in lock unlock choose-file lossy error; do
    harness dialog "$dialog" "$OUT/dialog-$dialog.png"
  done
  harness skins "$OUT/skins.png"
  QT_SCALE_FACTOR=2 harness skins "$OUT/skins@2x.png"
  # The keyboard's focus, as Tab (and Shift+Tab) alone bring it onto a control of each
  # kind: a link, a write button, a depth arrow, a top button, the picture area, the
  # summary line and the JPEG choice, a text link and button, a channel toggle, a picture
  # box, a result page's button (which writes the note once more), also at twice the pixel
  # ratio; the batch window's toolbar and its row menu by Shift+F10.
  run start "$OUT/focus-link.png" --keys Tab
  run encode "$OUT/focus-write-button.png" --picture "$SAMPLE" --keys Tab,Tab
  QT_SCALE_FACTOR=2 run encode "$OUT/focus-write-button@2x.png" --picture "$SAMPLE" --keys Tab,Tab
  run encode "$OUT/focus-depth-arrow.png" --picture "$SAMPLE" --keys Tab
  run encode "$OUT/focus-top-button.png" --picture "$SAMPLE" --keys Shift+Tab
  run encode "$OUT/focus-picture-area.png" --picture "$SAMPLE" --keys Shift+Tab,Shift+Tab,Shift+Tab
  run encode "$OUT/focus-summary.png" --picture "$SAMPLE" --keys Tab,Tab,Tab,Tab
  run encode "$OUT/focus-jpeg-choice.png" --picture "$PHOTO" --keys Tab,Tab,Tab,Tab
  run write-text "$OUT/focus-text-link.png" --picture "$SAMPLE" --text "$TEXT" --keys Tab
  run write-text "$OUT/focus-text-button.png" --picture "$SAMPLE" --text "$TEXT" --keys Tab,Tab
  run mark-write "$OUT/focus-channel.png" --picture "$SAMPLE" --keys Tab,Tab,Tab
  run spectrum "$OUT/focus-picture-box.png" --picture "$SAMPLE" --keys Tab,Tab,Tab,Tab,Tab
  run encode "$OUT/focus-found-file.png" --picture "$OUT/sample_LXfile1.png" --keys Tab
  run encode "$OUT/focus-save-as.png" --picture "$SAMPLE" --file "$NOTE" --keys Tab,Tab,Tab
  harness batch "$OUT/focus-batch-toolbar.png" --keys Shift+Tab --picture "$BATCH/风景.png" --picture "$BATCH/带文件.png"
  harness batch "$OUT/focus-batch-menu.png" --keys Shift+F10 --picture "$BATCH/风景.png" --picture "$BATCH/带文件.png"
  echo "screenshots in $OUT:" $(cd "$OUT" && ls *.png | grep -v -e '^sample' -e '^small' -e '^photo')
}

for language in ${LANGUAGES:-zh en}; do
  case $language in
    zh) shots "$ROOT/zh" zh_CN.UTF-8 ;;
    en) shots "$ROOT/en" C.UTF-8 ;;
    *) echo "unknown language $language (zh or en)" >&2; exit 2 ;;
  esac
done
