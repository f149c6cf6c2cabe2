# Starts halvren with the SDL back end under a virtual X server on the demo
# data against the test server's demo world, looks for its window on the
# screen (the size of the screen the large layout was made for, with the
# program's icon), types a line that must reach the server as typed, clicks
# the map cell east of the player, which must send the walk there, shrinks
# the window to half its size and clicks the player's own cell, which must
# send the attack on it, then types "quit", which the server answers with
# the end of play. Skipped (77) only when no X server can start.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
data_maker=$(realpath "$2")
server=$(realpath "$3")
work=$(mktemp -d)

pid=""
server_pid=""
trap 'stop_program "$pid"; stop_program "$server_pid"; stop_virtual_x; rm -rf "$work"' EXIT
start_virtual_x 1280x1024x24

"$data_maker" demo "$work/run" >/dev/null || fail "the data maker did not write the demo data"
cd "$work/run"

printf 'map-world\n' >"$work/world.script"
"$server" --port 0 --record "$work/sent.bytes" --script "$work/world.script" --lifetime "$server_lifetime" >"$work/server.out" &
server_pid=$!
wait_for_line "$work/server.out" '^[0-9]' 10 || fail "the test server printed no port"
port=$(head -n 1 "$work/server.out")

# Libraries of the desktop stack keep allocations until exit; they are not ours.
ASAN_OPTIONS=detect_leaks=0 MORROWFEN_BACKEND=sdl "$program" "PORT=$port" 2>"$work/stderr" &
pid=$!

# A loaded machine can take a while to start a sanitizer build under X.
found=""
for ((i = 0; i < 600; i++)); do
  found=$(xwininfo -root -tree 2>/dev/null | grep -F '"Morrowfen (4.35r2)  (' || true)
  [ -n "$found" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$found" ]; then
  cat "$work/stderr" >&2
  xwininfo -root -tree >&2 2>&1
  command -v gdb >/dev/null && gdb -p "$pid" -batch -ex 'thread apply all bt 12' >&2 2>&1
  fail "no window titled \"Morrowfen (4.35r2) ...\" appeared"
fi
size=$(echo "$found" | grep -oE '[0-9]+x[0-9]+\+' | head -1)
[ "$size" = "1024x768+" ] || fail "window has size $size, expected the large layout's screen, 1024x768, at 1:1"

command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps.sh installs it)"
window=$(xdotool search --onlyvisible --name '^Morrowfen \(4\.35r2\)' | head -1)
[ -n "$window" ] || fail "xdotool did not find the window"

# The icon comes once the game has read its archives.
for ((i = 0; i < startup_seconds * 10; i++)); do
  xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (48 x 48)' && break
  sleep 0.1
done
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (48 x 48)' || fail "the window shows no 48 x 48 icon"

# The keep-alive after the version line comes once the main window is up
# and takes input; keys typed before would find no event queue yet.
for ((i = 0; i < startup_seconds * 10; i++)); do
  [ "$(stat -c %s "$work/sent.bytes" 2>/dev/null || echo 0)" -ge 12 ] && break
  sleep 0.1
done
[ "$(stat -c %s "$work/sent.bytes" 2>/dev/null || echo 0)" -ge 12 ] || fail "halvren did not send its start-up lines"

# Typing anywhere in the main window goes to the command line; Enter sends it.
xdotool windowfocus --sync "$window"
xdotool type --window "$window" --delay 20 "look around"
xdotool key --window "$window" Return
for ((i = 0; i < 100; i++)); do grep -q 'look around' "$work/sent.bytes" 2>/dev/null && break; sleep 0.1; done
grep -q "$(printf 'look around\r')" "$work/sent.bytes" ||
  fail "the typed line did not reach the server: [$(od -An -c "$work/sent.bytes" | tr -s ' ')]"

# The map lies at (3, 35) of the board, its picture shifted up and left by
# 17 pixels: cell 41 (column 5, row 4) is centred at (337, 306).
xdotool mousemove --window "$window" 337 306 click 1
for ((i = 0; i < 100; i++)); do grep -q '\*M 5 4' "$work/sent.bytes" 2>/dev/null && break; sleep 0.1; done
grep -q "$(printf '\*M 5 4\r')" "$work/sent.bytes" ||
  fail "the click on the map did not send the walk: [$(od -An -c "$work/sent.bytes" | tr -s ' ')]"

# At half size the picture is scaled down, and a click still lands on its
# cell: the player's own (a second step would bring the advisor's welcome,
# whose board takes the keys), which sends an attack on it.
xdotool windowsize --sync "$window" 512 384
xdotool mousemove --window "$window" 136 153 click 1
for ((i = 0; i < 100; i++)); do grep -q '\*A 4 4' "$work/sent.bytes" 2>/dev/null && break; sleep 0.1; done
grep -q '\*A 4 4' "$work/sent.bytes" ||
  fail "the click on the half-size map did not reach the player's cell: [$(od -An -c "$work/sent.bytes" | tr -s ' ')]"

# The server answers "quit" with the end of play, which ends the game.
xdotool type --window "$window" --delay 20 "quit"
xdotool key --window "$window" Return
wait_for_exit "$pid" 20 || fail "halvren did not end when the server ended play"
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
echo "ok: halvren showed its window and icon under X, sent a typed line and clicks at full and half size and ended with the end of play"
