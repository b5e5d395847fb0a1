#!/usr/bin/env bash
# What locking costs: hiding a 1 MB file in a 12-megapixel picture and finding it again
# through lumivex-cli, locked with a password against plain, side by side in one run:
#   write-file --lock --password-file   against  write-file
#   detect --extract-to --password-file against  detect --extract-to
#   bench/lock_bench.sh [BUILD_DIR] [ROUNDS]
# Prints the times of every round and the ratios locked / plain. The lock adds one
# Argon2id key derivation (64 MiB, 2 passes) to each step and 17 bytes per 64 KiB; goal:
# at most 15 % over the plain steps (ratio <= 1.15).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-3}
cli=$build/bin/lumivex-cli
[ -x "$cli" ] || { echo "missing $cli (build first)" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is needed to draw the test picture" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

convert -size 3000x4000 gradient:'#2050a0'-'#e0c070' -rotate 90 -attenuate 0.4 +noise Gaussian \
  -depth 8 -type TrueColor "PNG24:$work/photo.png"
head -c 1048576 /dev/urandom >"$work/secret.bin"
printf 'a bench password\n' >"$work/pw"
"$cli" capacity "$work/photo.png" >/dev/null

now() { date +%s%N; }

plain_write() { plain_out=$("$cli" write-file "$work/photo.png" "$work/secret.bin" --depth 8); }
locked_write() { locked_out=$("$cli" write-file "$work/photo.png" "$work/secret.bin" --depth 8 --lock --password-file "$work/pw"); }
plain_detect() { mkdir -p "$work/plain$1"; "$cli" detect "$plain_out" --extract-to "$work/plain$1" >/dev/null; }
locked_detect() { mkdir -p "$work/locked$1"; "$cli" detect "$locked_out" --extract-to "$work/locked$1" --password-file "$work/pw" >/dev/null; }
timed() { local t0; t0=$(now); "$@"; echo $(($(now) - t0)) >"$work/t"; }

locked_total=0
plain_total=0
printf '%-6s %9s %9s %7s %9s %9s %7s\n' round lock_wr plain_wr ratio lock_det plain_det ratio
for r in $(seq 1 "$rounds"); do
  # The order alternates so neither side always finds the caches warm.
  if [ $((r % 2)) -eq 1 ]; then
    timed locked_write; lw=$(cat "$work/t"); timed plain_write; pw=$(cat "$work/t")
    timed locked_detect "$r"; ld=$(cat "$work/t"); timed plain_detect "$r"; pd=$(cat "$work/t")
  else
    timed plain_write; pw=$(cat "$work/t"); timed locked_write; lw=$(cat "$work/t")
    timed plain_detect "$r"; pd=$(cat "$work/t"); timed locked_detect "$r"; ld=$(cat "$work/t")
  fi
  cmp -s "$work/locked$r/secret.bin" "$work/secret.bin" || { echo "locked file differs in round $r" >&2; exit 1; }
  cmp -s "$work/plain$r/secret.bin" "$work/secret.bin" || { echo "plain file differs in round $r" >&2; exit 1; }
  rm -rf "$plain_out" "$locked_out" "$work/plain$r" "$work/locked$r"
  locked_total=$((locked_total + lw + ld)); plain_total=$((plain_total + pw + pd))
  awk -v r="$r" -v lw="$lw" -v pw="$pw" -v ld="$ld" -v pd="$pd" 'BEGIN {
    printf "%-6s %9.3f %9.3f %7.3f %9.3f %9.3f %7.3f\n", r, lw / 1e9, pw / 1e9, lw / pw, ld / 1e9, pd / 1e9, ld / pd
  }'
done
awk -v l="$locked_total" -v p="$plain_total" 'BEGIN {
  ratio = l / p
  printf "total  %9.3f %9.3f %7.3f  (the lock adds %.1f %%; goal <= 15 %%)\n", l / 1e9, p / 1e9, ratio, (ratio - 1) * 100
}'
