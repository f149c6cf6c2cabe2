# Shared pieces of the program tests.
set -u

# Programs under test never touch the user's real settings file; a test that
# looks at the settings points this at a file of its own.
export MORROWFEN_REGISTRY="${TMPDIR:-/tmp}/morrowfen-test-registry-$$.txt"

fail() { echo "FAIL: $*" >&2; exit 1; }

# A sanitized build (ThreadSanitizer above all) on a loaded machine may take a
# minute or more to bring a program's window up: waits for a program's start
# give it this long at most, and scripted servers outlive a whole slow run.
startup_seconds=90
server_lifetime=600

# wait_for_line FILE PATTERN SECONDS: waits until FILE holds a line matching PATTERN.
wait_for_line() {
  local file=$1 pattern=$2 seconds=$3 i
  for ((i = 0; i < seconds * 10; i++)); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_exit PID SECONDS: waits for PID to end; its status is in $exit_status.
wait_for_exit() {
  local pid=$1 seconds=$2 i
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; exit_status=$?
      return 0
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  return 1
}

# start_virtual_x WxHxD: starts a virtual X server on a free display and
# exports DISPLAY; exits 77 (skipped) when none can start. stop_virtual_x
# waits until it has ended, so that the next test never meets a server that
# is still going away on the same display number.
start_virtual_x() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
  local numbers i
  numbers=$(mktemp)
  # -noreset: the polling xwininfo is often the last client to leave, and a
  # reset then can refuse the program's own connection, after which SDL
  # quietly falls back to a window-less driver.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$numbers" 2>"$numbers.log" &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do [ "$(wc -l <"$numbers")" -ge 1 ] && break; sleep 0.1; done
  if [ "$(wc -l <"$numbers")" -lt 1 ]; then
    echo "SKIP: Xvfb did not start: $(cat "$numbers.log")"
    rm -f "$numbers" "$numbers.log"
    exit 77
  fi
  export DISPLAY=:$(head -n 1 "$numbers")
  # Only X will do: a failed connection must fail loudly.
  export SDL_VIDEODRIVER=x11
  rm -f "$numbers" "$numbers.log"
}

stop_virtual_x() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# stop_program PID: ends a program still running and waits for it.
stop_program() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# wait_for_game_window PID SENT ERRORS: waits until the game (PID) shows its
# window and its start-up lines reach the server's record SENT, so that it
# takes input; the window's id is then in $window. Fails, showing the
# game's stderr (ERRORS), when either does not come.
wait_for_game_window() {
  local pid=$1 sent=$2 errors=$3 i
  window=""
  for ((i = 0; i < startup_seconds * 10; i++)); do
    window=$(xdotool search --onlyvisible --name '^Morrowfen \(4\.35r2\)' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$errors" >&2; fail "no game window appeared"; }
  # The keep-alive after the version line comes once the window takes input.
  for ((i = 0; i < startup_seconds * 10; i++)); do
    [ "$(stat -c %s "$sent" 2>/dev/null || echo 0)" -ge 12 ] && break
    sleep 0.1
  done
  [ "$(stat -c %s "$sent" 2>/dev/null || echo 0)" -ge 12 ] || fail "halvren did not send its start-up lines"
}
