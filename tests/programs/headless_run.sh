# Starts a program headless, checks its window title and picture, and asks it
# to close as a user would (SIGTERM closes the headless window).
source "$(dirname "$0")/lib.sh"
program=$1
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $name in
  halvren) title='window title: Morrowfen (4.35r2)  (' ;;
  roller) title='window title: Morrowfen Character Creator (2.1)  (' ;;
  *) fail "unknown program $name" ;;
esac

MORROWFEN_BACKEND=headless MORROWFEN_SCREEN=1366x768x24 MORROWFEN_CAPTURE="$work/window.ppm" \
  "$program" PORT=25042 2>"$work/stderr" &
pid=$!

wait_for_line "$work/stderr" 'window title: Loading...' 20 || fail "no \"Loading...\" title"
wait_for_line "$work/stderr" "$title" 20 || fail "the program did not set its title"

kill -USR1 "$pid"
for ((i = 0; i < 100; i++)); do [ -s "$work/window.ppm" ] && break; sleep 0.1; done
[ -s "$work/window.ppm" ] || fail "SIGUSR1 wrote no capture"
header=$(head -c 16 "$work/window.ppm" | tr '\n' ' ')
[ "$header" = "P6 1364 768 255 " ] || fail "capture header is \"$header\""

kill -TERM "$pid"
wait_for_exit "$pid" 20 || fail "the program did not end after the close request"
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
expected_size=$((16 + 1364 * 768 * 3))
actual_size=$(stat -c %s "$work/window.ppm")
[ "$actual_size" -eq "$expected_size" ] || fail "capture has $actual_size bytes, expected $expected_size"
echo "ok: $name started, titled its window and ended cleanly"
