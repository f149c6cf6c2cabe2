# Runs roller headless against the test server playing the creator's demo
# script: it connects, asks for a roll ('R', 'S'), gets the server's record,
# and closing its window in the first dialog sends 'Q' once and ends it.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
server=$(realpath "$2")
data_maker=$(realpath "$3")
script=$(realpath "$4")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
"$data_maker" creator "$work/run" >/dev/null || fail "the data maker did not write the creator's data"
cd "$work/run"
export MORROWFEN_BACKEND=headless MORROWFEN_SCREEN=1024x768x24 MORROWFEN_REGISTRY="$work/registry.txt"

"$server" --port 0 --record "$work/server.bytes" --script "$script" --lifetime "$server_lifetime" >"$work/server.out" \
  2>"$work/server.err" &
pids+=($!)
wait_for_line "$work/server.out" '^[0-9]' 10 || fail "the server printed no port"
port=$(head -n 1 "$work/server.out")

"$program" "PORT=$port" 2>"$work/roller.stderr" &
roller_pid=$!
pids+=($roller_pid)
wait_for_line "$work/server.out" '^accepted$' "$startup_seconds" || { cat "$work/roller.stderr" >&2; fail "roller did not connect"; }
wait_for_line "$work/roller.stderr" 'window title: Morrowfen Character Creator (2.1)  (' "$startup_seconds" || fail "no title"
for ((i = 0; i < 100; i++)); do [ "$(stat -c %s "$work/server.bytes")" -ge 2 ] && break; sleep 0.1; done
[ "$(cat "$work/server.bytes")" = "RS" ] || fail "the server received [$(od -An -c "$work/server.bytes")], expected [R S]"

# The player closes the window while the first dialog waits.
kill -TERM "$roller_pid"
wait_for_exit "$roller_pid" 20 || fail "roller did not end after its window closed"
[ "$exit_status" -eq 0 ] || { cat "$work/roller.stderr" >&2; fail "exit status $exit_status"; }
for ((i = 0; i < 50; i++)); do [ "$(stat -c %s "$work/server.bytes")" -ge 3 ] && break; sleep 0.1; done
[ "$(cat "$work/server.bytes")" = "RSQ" ] || fail "the server received [$(od -An -c "$work/server.bytes")], expected [R S Q]"
echo "ok: roller rolled against the demo server and quit once when its window closed"
