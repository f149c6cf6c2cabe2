# Shared pieces of the program tests.
set -u

# Programs under test never touch the user's real settings file; a test that
# looks at the settings points this at a file of its own.
export MORROWFEN_REGISTRY="${TMPDIR:-/tmp}/morrowfen-test-registry-$$.txt"

fail() { echo "FAIL: $*" >&2; exit 1; }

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
