# Runs halvren headless on the demo data against the scripted test server:
# the start-up lines, the server's texts in the text window, the end of play
# with the preferences saved, a closed link that leaves the game running
# with its notice, a flood that keeps memory bounded and input handled, and
# a missing archive that ends the program after its box.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
server=$(realpath "$2")
data_maker=$(realpath "$3")
region=$(realpath "$4")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
export MORROWFEN_BACKEND=headless MORROWFEN_SCREEN=1024x768x24

# Where the text window shows on that screen.
text_rect="566 306 222 146"

# start_server NAME SCRIPT: starts a server playing the script; its port is in $port.
start_server() {
  local name=$1
  printf '%b' "$2" >"$work/$name.script"
  "$server" --port 0 --record "$work/$name.bytes" --script "$work/$name.script" --lifetime "$server_lifetime" \
    >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  wait_for_line "$work/$name.out" '^[0-9]' 10 || fail "the $name server printed no port"
  port=$(head -n 1 "$work/$name.out")
}

# The demo data, written once and copied for each run.
"$data_maker" demo "$work/demo" >/dev/null || fail "the data maker did not write the demo data"

# start_program NAME: starts halvren in a folder of the demo data of its own,
# against the last server started; its pid is in $program_pid.
start_program() {
  local name=$1
  cp -r "$work/demo" "$work/$name.run"
  (cd "$work/$name.run" && MORROWFEN_CAPTURE="$work/$name.ppm" MORROWFEN_REGISTRY="$work/$name.registry" \
    exec "$program" "PORT=$port" 2>"$work/$name.stderr") &
  program_pid=$!
  pids+=($program_pid)
}

# wait_for_bytes NAME COUNT: waits until the server has recorded COUNT bytes.
wait_for_bytes() {
  local i
  for ((i = 0; i < startup_seconds * 10; i++)); do
    [ "$(stat -c %s "$work/$1.bytes" 2>/dev/null || echo 0)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# capture NAME PID: a fresh capture of the window; prints the text window's checksum.
capture_size=$((16 + 1024 * 768 * 3))
capture() {
  local i
  rm -f "$work/$1.ppm"
  kill -USR1 "$2"
  for ((i = 0; i < 100; i++)); do
    [ "$(stat -c %s "$work/$1.ppm" 2>/dev/null || echo 0)" -ge "$capture_size" ] && break
    sleep 0.1
  done
  "$region" "$work/$1.ppm" $text_rect || fail "$1: no capture"
}

# settled NAME PID: captures until two captures in a row agree; prints that checksum.
settled() {
  local previous="" current i
  for ((i = 0; i < 50; i++)); do
    current=$(capture "$1" "$2")
    [ "$current" = "$previous" ] && { echo "$current"; return 0; }
    previous=$current
    sleep 0.1
  done
  fail "$1: the window never settled"
}

# changes_from NAME PID CHECKSUM: waits until the text window differs from the checksum.
changes_from() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(capture "$1" "$2")" != "$3" ] && return 0
    sleep 0.1
  done
  return 1
}

# 1. The start-up lines: the version line, then the keep-alive; nothing shown yet.
start_server quiet 'wait-text *\\r\n'
start_program quiet
quiet_pid=$program_pid
wait_for_bytes quiet 12 || { cat "$work/quiet.stderr" >&2; fail "halvren did not send its start-up lines"; }
expected=$(printf 'V3.35RC1\n\r*\r' | od -An -tx1)
actual=$(od -An -tx1 "$work/quiet.bytes")
[ "$actual" = "$expected" ] || fail "the server received [$actual], expected [$expected]"
empty=$(settled quiet "$quiet_pid")

# 2. The server's texts reach the text window.
start_server texts 'wait-text *\\r\nserver-text Welcome to the demo.\nserver-text A second line.\nready\n'
start_program texts
wait_for_bytes texts 12 || fail "texts: no start-up lines"
changes_from texts "$program_pid" "$empty" || fail "the server's texts never showed in the text window"
kill -TERM "$program_pid"
wait_for_exit "$program_pid" 20 || fail "texts: the program did not end on the close request"

# 3. The end of play ends the game with status 0 and the preferences saved.
# The file the start wrote goes, so that only the save at the end can bring it back:
# the server holds the end of play long enough for that on a loaded machine.
start_server ending 'wait-text *\\r\nserver-text Farewell.\nsleep 3000\nend-of-play\n'
start_program ending
wait_for_bytes ending 12 || fail "end of play: no start-up lines"
rm -f "$work/ending.run/halvren.prm"
wait_for_exit "$program_pid" 30 || fail "end of play: the program kept running"
[ "$exit_status" -eq 0 ] || { cat "$work/ending.stderr" >&2; fail "end of play: exit status $exit_status"; }
[ "$(stat -c %s "$work/ending.run/halvren.prm" 2>/dev/null)" = 124 ] || fail "end of play: no halvren.prm of 124 bytes"

# 4. The server closes the link: the notice shows, the game goes on until closed.
start_server closing 'wait-text *\\r\nclose\n'
start_program closing
wait_for_bytes closing 12 || fail "closing: no start-up lines"
changes_from closing "$program_pid" "$empty" || fail "closing: no notice in the text window"
kill -0 "$program_pid" 2>/dev/null || fail "closing: the program ended with the link"
kill -TERM "$program_pid"
wait_for_exit "$program_pid" 20 || fail "closing: the program did not end on the close request"
[ "$exit_status" -eq 0 ] || fail "closing: exit status $exit_status"

# 5. A flood of texts and overlong frames: memory stays bounded and the close
# request is handled within 2 seconds. The overlong frame is cut at the
# largest length, which is its own, so the stream stays in step.
line=$(printf 'x%.0s' $(seq 1 300))
overlong=$(printf 'y%.0s' $(seq 1 16381))
start_server flood "wait-text *\\\\r\nrepeat 100000\nserver-text $line\nserver-text .\nsend-frame-text D$overlong\\\\0\nend\n"
# The sanitizer's quarantine of freed blocks would grow the program by itself.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=8" start_program flood
wait_for_bytes flood 12 || fail "flood: no start-up lines"
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status"; }
sleep 0.5
first=$(rss)
sleep 1.5
second=$(rss)
[ -n "$first" ] && [ -n "$second" ] || fail "flood: the program ended ($(tail -n 3 "$work/flood.stderr"))"
[ $((second - first)) -lt 65536 ] || fail "flood: resident memory grew from ${first} kB to ${second} kB"
kill -TERM "$program_pid"
wait_for_exit "$program_pid" 2 || fail "flood: the close request took more than 2 seconds"
[ "$exit_status" -eq 0 ] || fail "flood: exit status $exit_status"

# 6. Without its archives the program shows its box and ends with a failure.
mkdir -p "$work/bare"
(cd "$work/bare" && MORROWFEN_REGISTRY="$work/bare.registry" exec "$program" PORT=1 2>"$work/bare.stderr") &
bare_pid=$!
pids+=($bare_pid)
wait_for_exit "$bare_pid" 20 || fail "without archives: the program kept running"
[ "$exit_status" -ne 0 ] || fail "without archives: exit status 0"
grep -q 'message box "Halvren": Init - Cant open 24 bit resource file' "$work/bare.stderr" ||
  fail "without archives: no box ($(cat "$work/bare.stderr"))"

# 7. Both layouts on an 800 x 600 screen: the empty text window, one flat
# colour, stands at (414, 210) of the board with 48-pixel tiles and at
# (565, 304) with 64; elsewhere the marble shows.
for tile in 48 64; do
  cp -r "$work/demo" "$work/layout$tile"
  (cd "$work/layout$tile" && MORROWFEN_TILE=$tile MORROWFEN_SCREEN=800x600x24 MORROWFEN_CAPTURE="$work/layout$tile.ppm" \
    MORROWFEN_REGISTRY="$work/layout$tile.registry" exec "$program" PORT=1 2>"$work/layout$tile.stderr") &
  layout_pid=$!
  pids+=($layout_pid)
  wait_for_line "$work/layout$tile.stderr" 'window title: Morrowfen (4.35r2)' "$startup_seconds" || fail "layout $tile: no title"
  # Captures until two agree after the first changed: the start-up picture
  # has given way to the drawn window.
  previous=""
  first=""
  for ((i = 0; i < 50; i++)); do
    rm -f "$work/layout$tile.ppm"
    kill -USR1 "$layout_pid"
    for ((j = 0; j < 100; j++)); do
      [ "$(stat -c %s "$work/layout$tile.ppm" 2>/dev/null || echo 0)" -ge $((16 + 800 * 600 * 3 - 1)) ] && break
      sleep 0.1
    done
    current=$("$region" "$work/layout$tile.ppm" 0 0 800 600) || fail "layout $tile: no capture"
    [ -n "$first" ] || first=$current
    [ "$current" = "$previous" ] && [ "$current" != "$first" ] && break
    previous=$current
    sleep 0.1
  done
  # The capture at the end shows the desktop after the window has gone.
  cp "$work/layout$tile.ppm" "$work/layout$tile.ppm.kept"
  kill -TERM "$layout_pid"
  wait_for_exit "$layout_pid" 20 || fail "layout $tile: the program did not end on the close request"
  small=$("$region" "$work/layout$tile.ppm.kept" 548 240 8 8 | cut -d' ' -f2) || fail "layout $tile: no capture"
  large=$("$region" "$work/layout$tile.ppm.kept" 590 340 16 16 | cut -d' ' -f2) || fail "layout $tile: no capture"
  eval "small$tile=$small large$tile=$large"
done
[ "$small48" -eq 1 ] && [ "$large48" -gt 1 ] || fail "the small layout's text window is not at its place ($small48, $large48)"
[ "$small64" -gt 1 ] && [ "$large64" -eq 1 ] || fail "the large layout's text window is not at its place ($small64, $large64)"

kill -TERM "$quiet_pid"
wait_for_exit "$quiet_pid" 20 || fail "quiet: the program did not end on the close request"
echo "ok: start-up lines, texts shown, end of play, closed link, flood, missing archives, both layouts"
