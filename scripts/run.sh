#!/usr/bin/env bash
# Sets up, builds and starts Lumivex.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -x build/bin/lumivex ]; then
  exec build/bin/lumivex "$@"
else
  exec build/bin/Murkweller "$@"
fi
