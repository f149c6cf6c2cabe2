# Starts a program headless in a folder of the demo data, checks its window
# title and that its picture is the tiled desktop, and asks it to close as a
# user would (SIGTERM closes the headless window).
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
data_maker=$2
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$data_maker" demo "$work" >/dev/null || fail "the data maker did not write the demo data"
cd "$work"

case $name in
  halvren) title='window title: Morrowfen (4.35r2)  (' ;;
  roller) title='window title: Morrowfen Character Creator (2.1)  (' ;;
  *) fail "unknown program $name" ;;
esac

MORROWFEN_BACKEND=headless MORROWFEN_SCREEN=1366x768x24 MORROWFEN_CAPTURE="$work/window.ppm" \
  "$program" PORT=25042 2>"$work/stderr" &
pid=$!

wait_for_line "$work/stderr" 'window title: Loading...' "$startup_seconds" || fail "no \"Loading...\" title"
wait_for_line "$work/stderr" "$title" "$startup_seconds" || fail "the program did not set its title"

# The desktop, right of where the game's main window may stand: the 64-pixel
# tile repeats across the window, and it is no flat colour.
pixel() { od -An -tx1 -j $((16 + ($2 * 1364 + $1) * 3)) -N3 "$work/window.ppm" | tr -d ' \n'; }
desktop_shown() {
  local point
  for point in "835 5" "872 17" "895 63"; do
    set -- $point
    first=$(pixel "$1" "$2")
    [ "$first" = "$(pixel $(($1 + 64)) "$2")" ] && [ "$first" = "$(pixel $(($1 + 320)) $(($2 + 640)))" ] || return 1
  done
  [ "$(pixel 835 5)" != "$(pixel 872 17)" ] || [ "$(pixel 835 5)" != "$(pixel 895 63)" ]
}

# The title comes before the desktop is painted: captures until it shows.
expected_size=$((16 + 1364 * 768 * 3))
shown=""
for ((attempt = 0; attempt < 200; attempt++)); do
  rm -f "$work/window.ppm"
  kill -USR1 "$pid"
  for ((i = 0; i < 100; i++)); do [ "$(stat -c %s "$work/window.ppm" 2>/dev/null || echo 0)" -ge "$expected_size" ] && break; sleep 0.1; done
  [ -s "$work/window.ppm" ] || fail "SIGUSR1 wrote no capture"
  header=$(head -c 16 "$work/window.ppm" | tr '\n' ' ')
  [ "$header" = "P6 1364 768 255 " ] || fail "capture header is \"$header\""
  desktop_shown && { shown=1; break; }
  sleep 0.1
done
[ -n "$shown" ] || fail "the tiled desktop never showed"

kill -TERM "$pid"
wait_for_exit "$pid" 20 || fail "the program did not end after the close request"
[ "$exit_status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit status $exit_status"; }
actual_size=$(stat -c %s "$work/window.ppm")
[ "$actual_size" -eq "$expected_size" ] || fail "capture has $actual_size bytes, expected $expected_size"
echo "ok: $name started, showed the desktop and ended cleanly"
