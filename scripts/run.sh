#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts halvren: in a real
# window when there is a display, headless otherwise. Arguments go to halvren
# (default: PORT=25042).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORROWFEN_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target halvren roller
[ $# -gt 0 ] || set -- PORT=25042
exec "$build/game/app/halvren" "$@"
