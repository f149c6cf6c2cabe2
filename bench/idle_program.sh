#!/usr/bin/env bash
# What an idle halvren costs as a player meets it: the program on the demo
# data against the test server's demo script (scripts/run.sh), left alone in
# the demo village once the world is shown. Prints the whole process's share
# of a core over the measured time, each thread's share, and with strace
# installed the system calls a second over ten seconds after it.
#
#   bench/idle_program.sh <build folder> [sdl|headless|silent] [seconds] [display]
#
# The build folder holds a Release build of halvren, morrowfen_test_server and
# data_maker (the benchmark build has them). The sdl mode starts Xvfb on the
# display (default :31) unless one runs there; silent is headless against a
# server that says nothing after the client's first line.
set -euo pipefail
build=$(realpath "$1")
mode=${2:-sdl}
seconds=${3:-60}
display=${4:-:31}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$mode" = sdl ] && ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for ((i = 0; i < 100; i++)); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
fi

"$build/tools/data_maker/data_maker" demo "$work/run" >/dev/null
script="$root/tools/test_server/demo.script"
if [ "$mode" = silent ]; then
  script="$work/silent.script"
  printf 'wait-text \\r\nsleep 86400000\n' >"$script"
fi
"$build/tools/morrowfen_test_server" --port 0 --script "$script" >"$work/ports" &
pids+=($!)
for ((i = 0; i < 100; i++)); do [ -s "$work/ports" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/ports")

cd "$work/run"
if [ "$mode" = sdl ]; then
  DISPLAY=$display MORROWFEN_BACKEND=sdl "$build/game/app/halvren" "PORT=$port" >/dev/null 2>&1 &
else
  MORROWFEN_BACKEND=headless MORROWFEN_AUDIO=silent "$build/game/app/halvren" "PORT=$port" >/dev/null 2>&1 &
fi
program=$!
pids+=("$program")
# The demo script's messages, sample and music come first, then the village.
sleep 8

ticks=$(getconf CLK_TCK)
# utime + stime of the process or of one thread, in clock ticks.
cpu() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }
declare -A before
for task in /proc/"$program"/task/*; do before[$task]=$(cpu "$task/stat"); done
start=$(cpu /proc/"$program"/stat)
began=$(date +%s.%N)
sleep "$seconds"
ended=$(date +%s.%N)
finish=$(cpu /proc/"$program"/stat)

elapsed=$(echo "$ended - $began" | bc -l)
printf 'idle halvren (%s), whole process: %.2f%% of a core over %.0f s\n' "$mode" \
  "$(echo "100 * ($finish - $start) / $ticks / $elapsed" | bc -l)" "$elapsed"
for task in /proc/"$program"/task/*; do
  [ -r "$task/stat" ] || continue
  used=$(( $(cpu "$task/stat") - ${before[$task]:-0} ))
  [ "$used" -gt 0 ] || continue
  printf '  thread %-8s %-16s %.2f%%\n' "${task##*/}" "$(cat "$task/comm")" "$(echo "100 * $used / $ticks / $elapsed" | bc -l)"
done
# The calls are counted afterwards: a tracer's stops would add to the share.
if command -v strace >/dev/null; then
  traced=$(( seconds < 10 ? seconds : 10 ))
  timeout -s INT "$traced" strace -f -c -o "$work/calls" -p "$program" 2>/dev/null || true
fi
if [ -s "$work/calls" ]; then
  # strace -c: % time, seconds, usecs/call, calls, [errors], syscall.
  total=$(awk '$NF == "total" { print $4 }' "$work/calls")
  printf 'system calls: %.1f a second over %d s\n' "$(echo "${total:-0} / $traced" | bc -l)" "$traced"
  awk 'NR > 2 && $1 !~ /^-/ && $NF != "total" { print "  " $NF ": " $4 }' "$work/calls" | sort -t: -k2 -n -r | head -5
fi
