# The clean-up of scripts/run.sh, sourced by it: ends the test server and the
# follower of its output and removes the port file, whichever of the server
# and the game ended first. It runs from the EXIT trap of a `set -e` script,
# where a failing command would end the shell before the file goes (a server
# that has ended makes `kill` fail): nothing in here may fail.
run_cleanup() {
  if [ -n "${server:-}" ]; then kill "$server" 2>/dev/null || true; fi
  if [ -n "${follower:-}" ]; then wait "$follower" 2>/dev/null || true; fi
  if [ -n "${ports:-}" ]; then rm -f "$ports"; fi
  return 0
}
