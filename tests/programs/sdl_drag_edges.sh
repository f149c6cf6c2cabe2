# Starts halvren with the SDL back end in the layout of the tile size given,
# on a virtual screen larger than the game's (1920 x 1080, as most players
# have), against the test server's demo world. It opens the sack and carries
# its sword out past each of the window's four edges, letting go on the
# desktop: the sword must stay in the sack (the sack's
# window as it was, pixel for pixel, in a capture of the real screen) and
# nothing but keep-alives may reach the server.
# Skipped (77) only when no X server can start.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
data_maker=$(realpath "$2")
server=$(realpath "$3")
region=$(realpath "$4")
tile=$5
work=$(mktemp -d)

pid=""
server_pid=""
trap 'stop_program "$pid"; stop_program "$server_pid"; stop_virtual_x; rm -rf "$work"' EXIT
start_virtual_x 1920x1080x24
for tool in xdotool xwd xwdtopnm pamdepth; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

"$data_maker" demo "$work/run" >/dev/null || fail "the data maker did not write the demo data"
cd "$work/run"

printf 'map-world\n' >"$work/world.script"
"$server" --port 0 --record "$work/sent.bytes" --script "$work/world.script" --lifetime "$server_lifetime" >"$work/server.out" &
server_pid=$!
wait_for_line "$work/server.out" '^[0-9]' 10 || fail "the test server printed no port"
port=$(head -n 1 "$work/server.out")

# Libraries of the desktop stack keep allocations until exit; they are not ours.
ASAN_OPTIONS=detect_leaks=0 MORROWFEN_BACKEND=sdl MORROWFEN_TILE=$tile "$program" "PORT=$port" 2>"$work/stderr" &
pid=$!

wait_for_game_window "$pid" "$work/sent.bytes" "$work/stderr"
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X top=$Y

# What the client sent but its keep-alives ("*" and a return).
lines_sent() { tr '\r' '\n' <"$work/sent.bytes" | grep -vx '\*' || true; }
# The checksum and colour count of a rect of the real screen, given in the
# window's coordinates.
screen_rect() {
  # Windows of other visuals on the root make the converter write 16-bit samples.
  xwd -root -silent | xwdtopnm 2>/dev/null | pamdepth 255 >"$work/shot.ppm" || fail "no capture of the screen"
  "$region" "$work/shot.ppm" $((left + $1)) $((top + $2)) "$3" "$4"
}
# The sack's window, which opens at the window's top left corner.
sack() { screen_rect 0 0 405 420; }
# wait_for WHAT VALUE: waits until the rect reads VALUE, at most ten seconds.
wait_for() {
  for ((i = 0; i < 50; i++)); do
    [ "$($1)" = "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
rest_pointer() { xdotool mousemove 1900 1070; }

# The sack opens from the SACK tab in the large layout, from the hands'
# panel's sack button in the small one.
rest_pointer
closed=$(sack)
if [ "$tile" -ge 64 ]; then xdotool mousemove --window "$window" 673 596 click 1; else xdotool mousemove --window "$window" 465 372 click 1; fi
rest_pointer
shown=""
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  now=$(sack)
  [ "$now" != "$closed" ] && [ "$now" = "$shown" ] && break
  shown=$now
done
[ "$now" != "$closed" ] && [ "$now" = "$shown" ] || fail "the sack's window did not open"
before_lines=$(lines_sent)

# The sword's slot, then a point on the desktop past each edge.
sword_x=$((left + 39)) sword_y=$((top + 58))
for outside in "$((left - 150)) $((top + 300)) left" "$((left + 500)) $((top - 80)) top" \
  "$((left + 1024 + 150)) $((top + 300)) right" "$((left + 500)) $((top + 768 + 80)) bottom"; do
  set -- $outside
  xdotool mousemove "$sword_x" "$sword_y"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4; do
    sleep 0.05
    xdotool mousemove $((sword_x + ($1 - sword_x) * step / 4)) $((sword_y + ($2 - sword_y) * step / 4))
  done
  xdotool mouseup 1
  rest_pointer
  wait_for sack "$shown" || fail "the sword let go of past the $3 edge did not come back to the sack"
  [ "$(lines_sent)" = "$before_lines" ] ||
    fail "letting go past the $3 edge sent: $(diff <(echo "$before_lines") <(lines_sent) | grep '^>' | tr '\n' ' ')"
done

[ "$(lines_sent)" = "$before_lines" ] || fail "a drag sent a line"

kill -TERM "$pid"
wait_for_exit "$pid" 20 || fail "halvren did not end on the close request"
pid=""
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
echo "ok: at tile $tile on a 1920 x 1080 screen the sword let go of past each edge stayed in the sack"
