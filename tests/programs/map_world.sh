# Runs halvren headless on the demo data against the test server's demo
# world. The world's update frame comes after the client has been quiet for
# over three seconds, so the ready that follows it draws the keep-alive: the
# server's record then shows the start-up lines and that the client read the
# whole frame. The map must show the world where it showed the first floor
# before, and the game must go on running and end cleanly when closed.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
server=$(realpath "$2")
data_maker=$(realpath "$3")
region=$(realpath "$4")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
export MORROWFEN_BACKEND=headless MORROWFEN_SCREEN=1024x768x24

mkdir -p "$work/run"
"$data_maker" demo "$work/run" >/dev/null || fail "the data maker did not write the demo data"
# The demo set's preferences light the map: "Dynamic (low)" at offset 34.
[ "$(od -An -tu1 -j 34 -N1 "$work/run/halvren.prm" | tr -d ' ')" = 2 ] ||
  fail "the demo set's preferences do not light the map"

printf 'wait-text \\r\nsleep 4000\nmap-world\n' >"$work/world.script"
"$server" --port 0 --record "$work/world.bytes" --script "$work/world.script" --lifetime "$server_lifetime" \
  >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
wait_for_line "$work/server.out" '^[0-9]' 10 || fail "the server printed no port"
port=$(head -n 1 "$work/server.out")

(cd "$work/run" && MORROWFEN_CAPTURE="$work/shot.ppm" MORROWFEN_REGISTRY="$work/registry" \
  exec "$program" "PORT=$port" 2>"$work/stderr") &
program_pid=$!
pids+=($program_pid)

# capture FILE: asks for a capture of the window and waits for it whole.
capture() {
  rm -f "$work/shot.ppm"
  kill -USR1 "$program_pid"
  for ((i = 0; i < 100; i++)); do
    [ "$(stat -c %s "$work/shot.ppm" 2>/dev/null || echo 0)" -ge $((16 + 1024 * 768 * 3)) ] && break
    sleep 0.1
  done
  mv "$work/shot.ppm" "$1" 2>/dev/null || fail "no capture"
}
# Cell 41 of the map, east of the player: its picture is shifted up and
# left by 17 pixels inside the map at (3, 35) of the board.
cell41() { "$region" "$1" 305 274 64 64; }

# Before the world: the start-up lines are in, the server waits.
for ((i = 0; i < startup_seconds * 10; i++)); do
  [ "$(stat -c %s "$work/world.bytes" 2>/dev/null || echo 0)" -ge 12 ] && break
  sleep 0.1
done
capture "$work/before.ppm"

# The version line and the first keep-alive, then the keep-alive the ready
# after the world draws (the world's own rounds draw more later, every
# three seconds).
expected=$(printf 'V3.35RC1\n\r*\r*\r' | od -An -tx1)
for ((i = 0; i < 300; i++)); do
  [ "$(stat -c %s "$work/world.bytes" 2>/dev/null || echo 0)" -ge 14 ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
actual=$(head -c 14 "$work/world.bytes" 2>/dev/null | od -An -tx1)
[ "$actual" = "$expected" ] || { cat "$work/stderr" >&2; fail "the server received [$actual], expected [$expected]"; }

# Still running and still drawing after the world.
kill -0 "$program_pid" 2>/dev/null || { cat "$work/stderr" >&2; fail "halvren ended after the world's frame"; }
capture "$work/after.ppm"
before=$(cell41 "$work/before.ppm") && after=$(cell41 "$work/after.ppm") || fail "no capture"
[ "$before" != "$after" ] || fail "the map did not change when the world came ($before)"
[ "$(echo "$after" | cut -d' ' -f2)" -gt 8 ] || fail "the map's cell 41 is nearly flat ($after)"

kill -TERM "$program_pid"
wait_for_exit "$program_pid" 20 || fail "the program did not end on the close request"
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
! grep -q 'runtime error\|AddressSanitizer\|LeakSanitizer' "$work/stderr" || { cat "$work/stderr" >&2; fail "sanitizer report"; }
echo "ok: halvren read the demo world's frame and ended cleanly"
