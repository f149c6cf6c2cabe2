# halvren with the SDL back end under a virtual X server, its window taken
# away by another client: destroyed (xdotool windowclose) or its connection
# cut (xkill), with and without a message box open. Each time the game must
# end as a close ends it: status 0, halvren.prm written again and the box
# gone with it. A message box stands over the game's window with the
# keyboard, Enter and Escape answer it and the keyboard goes back to the
# game; a game killed outright leaves no box behind. Skipped (77) only when
# no X server can start.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
data_maker=$(realpath "$2")
server=$(realpath "$3")
work=$(mktemp -d)

command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps.sh installs it)"
command -v xkill >/dev/null || fail "xkill is not installed (x11-utils; scripts/install-deps.sh installs it)"
pid=""
server_pid=""
trap 'stop_program "$pid"; stop_program "$server_pid"; stop_virtual_x; rm -rf "$work"' EXIT
# Larger than the game's window, which then does not start at the corner.
start_virtual_x 1600x1200x24

"$data_maker" demo "$work/run" >/dev/null || fail "the data maker did not write the demo data"
cd "$work/run"

# Each line "box" is answered with an advanced packet the game does not
# know, which it tells in a message box.
cat >"$work/box.script" <<'EOF'
ready
repeat 10
wait-text box\r
send-frame 6e 63
ready
end
echo
EOF

# Starts the server and the game and waits until the game takes keys; its
# window's id is in $window.
start_game() {
  rm -f "$work/sent.bytes" "$work/server.out"
  "$server" --port 0 --record "$work/sent.bytes" --script "$work/box.script" --lifetime "$server_lifetime" \
    >"$work/server.out" &
  server_pid=$!
  wait_for_line "$work/server.out" '^[0-9]' 10 || fail "the test server printed no port"
  ASAN_OPTIONS=detect_leaks=0 MORROWFEN_BACKEND=sdl "$program" "PORT=$(head -n 1 "$work/server.out")" \
    2>"$work/stderr" &
  pid=$!
  wait_for_game_window "$pid" "$work/sent.bytes" "$work/stderr"
}

# The message box's window id (decimal), empty when there is none.
box_window() {
  local id
  id=$(xwininfo -root -tree | awk '/"ADVANCED"/ { print $1; exit }')
  [ -n "$id" ] && printf '%d\n' "$id"
}

# waits_for CONDITION...: runs the condition until it holds, for 30 seconds at most.
waits_for() {
  local i
  for ((i = 0; i < 300; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

box_shown() { [ -n "$(box_window)" ]; }
no_box() { [ -z "$(box_window)" ]; }
focus_on() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

open_box() {
  xdotool type --window "$window" --delay 20 "box"
  xdotool key --window "$window" Return
  waits_for box_shown || fail "no message box appeared"
}

# Prints the window's left, top, width and height on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# The box's middle lies within 2 pixels of the game window's.
box_centred() {
  local bx by bw bh wx wy ww wh
  read -r bx by bw bh <<<"$(geometry "$(box_window)")"
  read -r wx wy ww wh <<<"$(geometry "$window")"
  local dx=$(((2 * bx + bw) - (2 * wx + ww))) dy=$(((2 * by + bh) - (2 * wy + wh)))
  ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4))
}

# take_window HOW: takes the window away and checks the game's end.
take_window() {
  local how=$1
  # Written at start-up; it must be written again at the end.
  rm -f halvren.prm
  case $how in
    windowclose) xdotool windowclose "$window" ;;
    xkill) xkill -id "$window" >/dev/null ;;
  esac
  wait_for_exit "$pid" 60 || fail "halvren did not end within a minute of $how"
  pid=""
  [ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "halvren ended with status $exit_status after $how"; }
  [ -s halvren.prm ] || fail "halvren.prm was not written after $how"
  waits_for no_box || fail "the message box stayed after the game ended ($how)"
  stop_program "$server_pid"
  server_pid=""
}

# Over the game's window, with the keyboard; Enter and Escape answer it.
start_game
xdotool windowfocus --sync "$window"
open_box
waits_for box_centred || fail "the box ($(geometry "$(box_window)")) is not over the game's window ($(geometry "$window"))"
waits_for focus_on "$(box_window)" || fail "the box does not have the keyboard"
for key in Return Escape; do
  xdotool key "$key"
  waits_for no_box || fail "$key did not answer the box"
  waits_for focus_on "$window" || fail "the keyboard did not go back to the game after $key"
  open_box
done
take_window windowclose

start_game
take_window windowclose

start_game
take_window xkill

start_game
open_box
take_window xkill

# Killed outright: the box's own process ends with the game.
start_game
open_box
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=""
waits_for no_box || fail "the message box stayed after the game was killed"

echo "ok: the box stood over the game's window and took Enter and Escape; a window destroyed or cut off, with and without a box, ended the game with its settings saved"
