#!/usr/bin/env bash
# Installs every Debian package Lumivex needs to build, test and run.
# Non-interactive; works as root or through sudo; installs nothing when all is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libpng-dev libdeflate-dev libopencv-dev libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-highgui-dev
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev qt6-image-formats-plugins qt6-translations-l10n
  libqrcodegencpp-dev libzxing-dev libsodium-dev libicu-dev
  libgtest-dev libgmock-dev
  xvfb xauth x11-utils fonts-noto-cjk fonts-wqy-microhei fonts-noto-color-emoji
  imagemagick python3 ccache
  qt6-l10n-tools  # lrelease and lupdate: the application's English catalogue
  qrencode  # tests: QR symbols made by another encoder
  libjpeg62-turbo-dev  # the engine: JPEG coefficients read and written without decoding
  libjpeg-turbo-progs  # tests: jpegtran makes progressive, restart-marked and arithmetic fixtures
  dpkg-dev file binutils  # the Debian package: dpkg-shlibdeps, dpkg-parsechangelog, strip, objdump
  lintian desktop-file-utils appstream  # the package's checks: lintian, desktop-file-validate, appstreamcli
  xdotool  # clicking and typing through the running application under Xvfb, as a user would
  openbox wmctrl  # tests: a window manager that closes the engine's view windows as a desktop does
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
