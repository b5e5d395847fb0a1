#!/usr/bin/env bash
# Builds the Debian package dist/lumivex_<version>-<revision>_<arch>.deb from a Release
# build in build/ (made or brought up to date first), with CPack over the install rules.
# The version is the CMake project's; the checks of the package run with the test suite
# (ctest -R '^Package\.', or bash scripts/test.sh). Install it with
#   sudo apt install ./dist/lumivex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
rm -rf dist/_CPack_Packages
cpack --config build/CPackConfig.cmake -B dist
rm -rf dist/_CPack_Packages
ls dist/lumivex_*.deb
