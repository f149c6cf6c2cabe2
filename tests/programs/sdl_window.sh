# Starts halvren with the SDL back end under a virtual X server on the demo
# data, looks for its window on the screen and closes it (a bare X server has
# no window manager to close it with, so the close request comes as SIGTERM,
# which SDL turns into a quit as a closed window does). Skipped (77) only
# when no X server can start.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
data_maker=$(realpath "$2")
work=$(mktemp -d)

pid=""
trap 'stop_program "$pid"; stop_virtual_x; rm -rf "$work"' EXIT
start_virtual_x 1280x1024x24

"$data_maker" demo "$work/run" >/dev/null || fail "the data maker did not write the demo data"
cd "$work/run"

# Libraries of the desktop stack keep allocations until exit; they are not ours.
ASAN_OPTIONS=detect_leaks=0 MORROWFEN_BACKEND=sdl "$program" PORT=25042 2>"$work/stderr" &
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
[ "$size" = "1280x1024+" ] || fail "window has size $size, expected the screen's 1280x1024"

command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps.sh installs it)"
window=$(xdotool search --onlyvisible --name '^Morrowfen \(4\.35r2\)' | head -1)
[ -n "$window" ] || fail "xdotool did not find the window"
kill -TERM "$pid"
wait_for_exit "$pid" 20 || fail "halvren did not end on the close request"
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
echo "ok: halvren showed its window under X and ended on the close request"
