#!/usr/bin/env bash
# A long run of the game: builds the Release programs (build/release), starts
# the test server on its tour of the demo world (tools/test_server/soak.script:
# the server walks the player round the village by itself and sends texts,
# catalogue messages, sounds, item and character changes between the steps)
# and halvren headless against it, and for the given minutes (default 30)
# samples every 30 seconds the program's resident memory, the processor time
# it took and its open descriptors. Fails when, after the first minute,
# resident memory grows more than SOAK_RSS_BOUND_KB (default 4096) past what
# it was at the end of that minute, when descriptors pile up, when the client
# sends nothing for a whole sample (it answers the server's ready letters
# with its keep-alive every 3 seconds) or when it does not end cleanly when
# asked at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [minutes]" >&2; exit 64; }
bound_kb=${SOAK_RSS_BOUND_KB:-4096}
sample_seconds=30
bash scripts/install-deps.sh
# The compiler cache serves every clone of the tree on this machine alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORROWFEN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target halvren morrowfen_test_server data_maker

work=$(realpath -m "$build/soak-run")
rm -rf "$work"
"$build/tools/data_maker/data_maker" demo "$work" >/dev/null

server_pid="" program_pid=""
cleanup() {
  for pid in $program_pid $server_pid; do kill -KILL "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "(the run's files are in $work)" >&2
  exit 1
}

"$build/tools/morrowfen_test_server" --port 0 --record "$work/client.bytes" --script tools/test_server/soak.script \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for ((i = 0; i < 100; i++)); do [ -s "$work/server.out" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/server.out")
[ -n "$port" ] || fail "the test server did not start"

(cd "$work" && MORROWFEN_BACKEND=headless MORROWFEN_REGISTRY="$work/registry.txt" MORROWFEN_CAPTURE="$work/window.ppm" \
  exec "$(realpath "$OLDPWD/$build/game/app/halvren")" "PORT=$port" >"$work/halvren.out" 2>"$work/halvren.err") &
program_pid=$!

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status"; }
descriptors() { find "/proc/$program_pid/fd" -mindepth 1 -maxdepth 1 | wc -l; }
client_bytes() { stat -c %s "$work/client.bytes" 2>/dev/null || echo 0; }
alive() { kill -0 "$program_pid" 2>/dev/null; }

echo "soak: halvren against the demo world's tour for $minutes minutes, a sample every $sample_seconds s"
printf '%8s %12s %8s %6s %14s\n' time "rss (kB)" "cpu %" fds "client bytes"
samples=$((minutes * 60 / sample_seconds))
last_ticks=$(cpu_ticks)
last_bytes=$(client_bytes)
baseline_rss="" baseline_fds="" first_rss="" peak_rss=0 cpu_total=0
for ((n = 1; n <= samples; n++)); do
  sleep "$sample_seconds"
  alive || fail "halvren ended by itself: $(tail -n 3 "$work/halvren.err")"
  rss=$(rss_kb) fds=$(descriptors) ticks=$(cpu_ticks) bytes=$(client_bytes)
  cpu=$(((ticks - last_ticks) * 100 / (ticks_per_second * sample_seconds)))
  cpu_total=$((cpu_total + cpu))
  printf '%5d:%02d %12d %8d %6d %14d\n' $((n * sample_seconds / 60)) $((n * sample_seconds % 60)) "$rss" "$cpu" "$fds" \
    "$bytes"
  [ "$bytes" -gt "$last_bytes" ] || fail "halvren sent nothing for $sample_seconds s: it stopped answering"
  [ -n "$first_rss" ] || first_rss=$rss
  [ "$rss" -le "$peak_rss" ] || peak_rss=$rss
  if [ $((n * sample_seconds)) -eq 60 ]; then
    baseline_rss=$rss baseline_fds=$fds
  elif [ -n "$baseline_rss" ]; then
    [ $((rss - baseline_rss)) -le "$bound_kb" ] ||
      fail "resident memory grew from $baseline_rss kB at 1:00 to $rss kB (bound $bound_kb kB)"
    [ "$fds" -le "$baseline_fds" ] || fail "open descriptors grew from $baseline_fds at 1:00 to $fds"
  fi
  last_ticks=$ticks last_bytes=$bytes
done

kill -TERM "$program_pid"
for ((i = 0; i < 200; i++)); do alive || break; sleep 0.1; done
alive && fail "halvren did not end within 20 s of the close request"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "halvren ended with status $status"
echo "soak: passed; resident memory ${first_rss} kB at the first sample, ${baseline_rss:-n/a} kB at 1:00," \
  "${rss} kB at the end (peak ${peak_rss} kB); processor $((cpu_total / samples)) % on average; $fds descriptors"
