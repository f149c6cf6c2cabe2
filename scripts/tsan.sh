#!/usr/bin/env bash
# Builds the programs and the threaded test suites (those marked THREADED:
# platform, frontend, the toolkit's loops, the game core) with
# ThreadSanitizer in a build of their own (build/tsan, -DMORROWFEN_TSAN=ON)
# and runs them with the program tests. Fails on a failing test and on any
# report, whichever process wrote it: a test, a program a test started or the
# test server. The only reports suppressed are those inside the two outside
# libraries that tests/tsan.supp names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The compiler cache serves every clone of the tree on this machine alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=build/tsan
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWFEN_TSAN=ON -DMORROWFEN_TESTS=ON
cmake --build "$build" -j "$jobs"

# Every process of the tests writes its reports here (the tests' TSAN_OPTIONS).
reports="$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 || status=$?
if compgen -G "$reports/report*" >/dev/null; then
  echo "ThreadSanitizer reports (also in $reports):" >&2
  cat "$reports"/report* >&2
  status=1
fi
exit "$status"
