#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# An include that runs back up the layers fails at once.
bash scripts/check-layers.sh
bash scripts/install-deps.sh
# The compiler cache serves every clone of the tree on this machine alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=build/test
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWFEN_SANITIZE=ON -DMORROWFEN_TESTS=ON
cmake --build "$build" -j "$jobs"

# The libFuzzer targets: a clang build of their own; each replays the inputs
# kept for it, then runs a fixed number of inputs from a fixed seed.
fuzz=build/fuzz
cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWFEN_FUZZ=ON -DMORROWFEN_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$fuzz" -j "$jobs"
ctest --test-dir "$fuzz" -j "$jobs" --output-on-failure

ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300

# ThreadSanitizer: the programs and the threaded suites in a build of their own
# (build/tsan); a report in our code fails it.
bash scripts/tsan.sh
