# Runs halvren headless against the scripted test server: the version line is
# the first thing it sends, the server closing the link leaves the game
# running until its window is closed (its title saying the link was lost), a
# port with no listener leaves it running offline (its title saying it is not
# connected), and a port that is no real port number never connects anywhere.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
server=$(realpath "$2")
data_maker=$(realpath "$3")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
"$data_maker" demo "$work/run" >/dev/null || fail "the data maker did not write the demo data"
cd "$work/run"
export MORROWFEN_BACKEND=headless MORROWFEN_REGISTRY="$work/registry.txt"

# start_server NAME [SCRIPT]: starts a server; its port is in $port.
start_server() {
  local name=$1 script=${2:-}
  local args=(--port 0 --record "$work/$name.bytes" --lifetime "$server_lifetime")
  [ -n "$script" ] && { printf '%b' "$script" >"$work/$name.script"; args+=(--script "$work/$name.script"); }
  "$server" "${args[@]}" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  server_pid=$!
  wait_for_line "$work/$name.out" '^[0-9]' 10 || fail "the $name server printed no port"
  port=$(head -n 1 "$work/$name.out")
}

# start_program NAME ARGUMENT: starts halvren; its pid is in $program_pid.
start_program() {
  "$program" "$2" 2>"$work/$1.stderr" &
  program_pid=$!
  pids+=($program_pid)
}

# 1. The version line and the keep-alive, then the server closes the link;
# the game goes on until its window is closed.
start_server version 'wait-bytes 12\nsend-frame-text hello\\r\nclose\n'
start_program version "PORT=$port"
wait_for_line "$work/version.out" '^accepted$' "$startup_seconds" || fail "halvren did not connect"
for ((i = 0; i < 100; i++)); do [ "$(stat -c %s "$work/version.bytes")" -ge 12 ] && break; sleep 0.1; done
# Long enough for many passes of the loop over the closed link.
for ((i = 0; i < 10; i++)); do
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/version.stderr" >&2; fail "halvren ended when the server closed the link"; }
  sleep 0.1
done
wait_for_line "$work/version.stderr" '^window title: Morrowfen (4.35r2) .* - Connection Lost$' 20 ||
  { cat "$work/version.stderr" >&2; fail "the window's title did not say that the link was lost"; }
kill -TERM "$program_pid"
wait_for_exit "$program_pid" 20 || fail "halvren did not end on the close request"
[ "$exit_status" -eq 0 ] || { cat "$work/version.stderr" >&2; fail "exit status $exit_status"; }
expected=$(printf 'V3.35RC1\n\r*\r' | od -An -tx1)
actual=$(od -An -tx1 "$work/version.bytes")
[ "$actual" = "$expected" ] || fail "the server received [$actual], expected [$expected]"

# 2. Ports that reach nothing: a free port, and numbers that only a 16-bit
# cut would turn into the listening server's port.
start_server free
free_port=$port
kill "$server_pid"; wait "$server_pid" 2>/dev/null
start_server listening
offline=(free "PORT=$free_port" wrapped "PORT=$((port + 65536))" negative "PORT=$((port - 65536))"
  zero "PORT=0" word "PORT=none")
for ((i = 0; i < ${#offline[@]}; i += 2)); do
  name=${offline[i]}
  start_program "$name" "${offline[i + 1]}"
  eval "pid_$name=$program_pid"
done
for ((i = 0; i < ${#offline[@]}; i += 2)); do
  name=${offline[i]}
  wait_for_line "$work/$name.stderr" 'window title: Morrowfen (4.35r2)' "$startup_seconds" || fail "$name: no title"
  wait_for_line "$work/$name.stderr" '^window title: Morrowfen (4.35r2) .* - Not Connected$' "$startup_seconds" ||
    fail "$name: the window's title did not say that the game is not connected"
done
# The link is tried right after the title; give every program time to get past it.
sleep 1
grep -q '^accepted$' "$work/listening.out" && fail "a program reached the server through a port that isn't its own"
for ((i = 0; i < ${#offline[@]}; i += 2)); do
  name=${offline[i]}
  eval "pid=\$pid_$name"
  kill -0 "$pid" 2>/dev/null || { cat "$work/$name.stderr" >&2; fail "$name: the program did not keep running offline"; }
  kill -TERM "$pid"
done
for ((i = 0; i < ${#offline[@]}; i += 2)); do
  name=${offline[i]}
  eval "pid=\$pid_$name"
  wait_for_exit "$pid" 20 || fail "$name: the program did not end after the close request"
  [ "$exit_status" -eq 0 ] || { cat "$work/$name.stderr" >&2; fail "$name: exit status $exit_status"; }
done
echo "ok: start-up lines sent, the game outlives a closed link, bad and unanswered ports stay offline, the title says so"
