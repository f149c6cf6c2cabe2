# Real X key and mouse events, sent with xdotool to a window of the SDL back
# end under a virtual X server, must reach the event queue as the records the
# toolkit expects, a click right after the pointer came back from outside the
# window, or into the window while it was inactive, as well as any. Skipped
# (77) only when no X server can start.
source "$(dirname "$0")/lib.sh"
program=$1
work=$(mktemp -d)

command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps.sh installs it)"
pid=""
trap 'stop_program "$pid"; stop_virtual_x; rm -rf "$work"' EXIT
start_virtual_x 1024x768x24

# Libraries of the desktop stack keep allocations until exit; they are not ours.
ASAN_OPTIONS=detect_leaks=0 MORROWFEN_BACKEND=sdl "$program" 2>"$work/stderr" &
pid=$!
wait_for_line "$work/stderr" 'probe ready' 60 || { cat "$work/stderr" >&2; fail "the probe did not start"; }
window=$(xdotool search --sync --onlyvisible --name '^Loading\.\.\.$' | head -1)
[ -n "$window" ] || fail "no window titled \"Loading...\""
xdotool windowfocus --sync "$window"

# Each step gives the window time to take the events before the next one.
step() { "$@"; sleep 0.3; }
step xdotool mousemove --window "$window" 100 200
step xdotool click 1
step xdotool mousedown 1
step xdotool mousemove --window "$window" 300 250
step xdotool mouseup 1
step xdotool click 4
step xdotool click 5
step xdotool key Return
step xdotool key Escape
step xdotool key F1
step xdotool key Left
step xdotool keydown shift
step xdotool key a
step xdotool keyup shift
step xdotool key alt+c
step xdotool type hi

# Records by their fields: type, keyA (character), keyB (scan code), modifiers, buttons, x, y, extra.
expect() {
  wait_for_line "$work/stderr" "^event $1" 5 || { cat "$work/stderr" >&2; fail "no record \"event $1\" ($2)"; }
}
expect 'type 1 keyA 0 keyB 0 modifiers 0 buttons 0 x 100 y 200 ' 'pointer moved'
expect 'type 2 .* buttons 1 x 100 y 200 ' 'left button pressed'
expect 'type 4 .* buttons 0 x 100 y 200 ' 'left button released'
expect 'type 1 .* buttons 1 x 300 y 250 ' 'dragged'
expect 'type 4 .* buttons 0 x 300 y 250 ' 'released after the drag'
expect 'type 32 .* x 300 y 250 extra 3$' 'wheel forward'
expect 'type 32 .* x 300 y 250 extra 65533$' 'wheel back'
expect 'type 8 keyA 13 keyB 28 modifiers 0 ' 'Enter'
expect 'type 8 keyA 27 keyB 1 modifiers 0 ' 'Escape'
expect 'type 8 keyA 0 keyB 59 modifiers 0 ' 'F1'
expect 'type 16 keyA 0 keyB 59 ' 'F1 released'
expect 'type 8 keyA 0 keyB 75 modifiers 0 ' 'Left'
expect 'type 8 keyA 0 keyB 42 modifiers 3 ' 'Shift pressed alone'
expect 'type 8 keyA 65 keyB 30 modifiers 3 ' 'Shift+A'
expect 'type 8 keyA 99 keyB 46 modifiers 8 ' 'Alt+C'
expect 'type 8 keyA 104 keyB 35 modifiers 0 ' 'typed h'
expect 'type 8 keyA 105 keyB 23 modifiers 0 ' 'typed i'
# A letter's own key-down is not a character of its own: one record per typed letter.
[ "$(grep -c '^event type 8 keyA 104 ' "$work/stderr")" -eq 1 ] || fail "h arrived more than once"

# A pointer that leaves the window and comes back onto a point in one jump,
# clicking at once, many times over: the leave must be told, and every press
# and release must arrive at that point. The probe's screen is smaller than the X server's, so its window
# has room around it; each leave is seen through its move to the window's
# edge before the pointer comes back.
count() { grep -c -- "$1" "$work/stderr"; }
edge='^event type 1 .* x 0 y 0 '
press='^event type 2 .* buttons 1 x 250 y 350 '
release='^event type 4 .* buttons 0 x 250 y 350 '
wait_for_count() {
  local pattern=$1 wanted=$2 i
  for ((i = 0; i < 100; i++)); do
    [ "$(count "$pattern")" -ge "$wanted" ] && return 0
    sleep 0.1
  done
  return 1
}
presses=$(count '^event type 2 ')
releases=$(count "$release")
for ((round = 1; round <= 12; round++)); do
  edges=$(count "$edge")
  xdotool mousemove 5 5
  wait_for_count "$edge" $((edges + 1)) || fail "round $round: the pointer's leave reached no edge"
  # Left, the pointer is over nothing of the window's, not on that edge.
  wait_for_count '^probe pointer away 1$' "$round" || fail "round $round: the pointer's leave was not told"
  xdotool mousemove --window "$window" 250 350 click 1
  wait_for_count "$release" $((releases + round)) ||
    { grep '^event type [24] ' "$work/stderr" | tail -4 >&2; fail "round $round: the click after a jump in from outside was lost"; }
done
[ "$(count '^event type 2 ')" -eq $((presses + 12)) ] || fail "the 12 clicks after jumps in brought other presses than 12"
[ "$(count "$press")" -eq 12 ] || fail "a press after a jump in arrived away from the clicked point"

# A click into the window after the keyboard went elsewhere (here the root
# window: with no window manager, nothing gives the focus back) activates it
# and is a click all the same, as on Windows; the keys come back with it.
root=$(xwininfo -root | awk '/Window id/ {print $4}')
inactive='^probe active 0$'
active='^probe active 1$'
for ((round = 1; round <= 3; round++)); do
  left=$(count "$inactive")
  xdotool windowfocus "$root"
  wait_for_count "$inactive" $((left + 1)) || fail "round $round: the window did not go inactive"
  back=$(count "$active")
  xdotool mousemove --window "$window" 250 350 click 1
  wait_for_count "$release" $((releases + 12 + round)) || fail "round $round: the click into the inactive window was lost"
  wait_for_count "$active" $((back + 1)) || fail "round $round: the click did not activate the window"
done
[ "$(count "$press")" -eq 15 ] || fail "a click into the inactive window brought other presses than one"
keys=$(count '^event type 8 keyA 122 ')
xdotool key z
wait_for_count '^event type 8 keyA 122 ' $((keys + 1)) || fail "keys did not come back with the click"

# A message box answered with Enter held on: the key belongs to the box, so
# neither SDL's press for it as the keyboard comes back nor its repeats reach
# the window until it is let go; the next press does.
box_shown() { xwininfo -root -tree | grep -q '"PROBE"'; }
enters=$(count '^event type 8 keyA 13 ')
boxes=$(count '^probe box answered')
xdotool key ctrl+b
for ((i = 0; i < 100; i++)); do box_shown && break; sleep 0.1; done
box_shown || fail "no message box appeared"
box=$(printf '%d' "$(xwininfo -root -tree | awk '/"PROBE"/ { print $1; exit }')")
for ((i = 0; i < 100; i++)); do [ "$(xdotool getwindowfocus)" = "$box" ] && break; sleep 0.1; done
xdotool keydown Return
sleep 1.2
xdotool keyup Return
wait_for_count '^probe box answered' $((boxes + 1)) || fail "Enter did not answer the box"
sleep 0.5
[ "$(count '^event type 8 keyA 13 ')" -eq "$enters" ] ||
  { grep '^event type 8 keyA 13 ' "$work/stderr" | tail -3 >&2; fail "the Enter held on from the box reached the window"; }
xdotool key Return
wait_for_count '^event type 8 keyA 13 ' $((enters + 1)) || fail "Enter pressed afresh after the box did not arrive"

# Another keyboard layout (German): a key types its own character where the
# programs can show it (y, '@' with AltGr+Q), else nothing (ü, ß), never
# the character of its key on a US keyboard ('[', '-').
if command -v setxkbmap >/dev/null && setxkbmap de 2>/dev/null; then
  sleep 0.3
  typed=$(count '^event type 8 ')
  for key in udiaeresis ssharp y ISO_Level3_Shift+q; do step xdotool key "$key"; done
  expect 'type 8 keyA 121 keyB 44 modifiers 0 ' 'y where a US keyboard has z'
  expect 'type 8 keyA 64 keyB 16 modifiers 0 ' 'AltGr+Q as @'
  [ "$(count '^event type 8 ')" -eq $((typed + 2)) ] ||
    { grep '^event type 8 ' "$work/stderr" | tail -4 >&2; fail "ü or ß typed a character"; }
  setxkbmap us
fi

kill -TERM "$pid"
wait_for_exit "$pid" 20 || fail "the probe did not end after the close request"
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
echo "ok: X key, button, drag and wheel events reached the event queue, and every click after a jump in from outside or into the inactive window"
