#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test and fuzz target; then the
# ThreadSanitizer step.
set -euo pipefail
cd "$(dirname "$0")/.."
# The layer, port and send checks run once, as the CTest test check_layers.
bash scripts/install-deps.sh
# The compiler cache serves every clone of the tree on this machine alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# One clang tree with AddressSanitizer and UndefinedBehaviorSanitizer holds
# the tests and the libFuzzer targets: everything counts the edges it takes,
# which the fuzz targets steer by. Each fuzz target is a test that replays the
# inputs kept for it, then runs a fixed number of inputs from a fixed seed.
build=build/test
# A tree an older script configured with another compiler starts again.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWFEN_SANITIZE=ON -DMORROWFEN_FUZZ=ON \
  -DMORROWFEN_TESTS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300

# ThreadSanitizer: the programs and the threaded suites in a build of their own
# (build/tsan); a report in our code fails it.
bash scripts/tsan.sh
