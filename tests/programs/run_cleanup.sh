# The run script's clean-up when the test server has ended before the game
# (as after "quit" or a lost link): under the script's own `set -euo
# pipefail` the port file goes, and the script ends with the game's status.
source "$(dirname "$0")/lib.sh"
run_script=$(realpath "$1")
cleanup_file=$(realpath "$2")
grep -q '^source scripts/run_cleanup.sh$' "$run_script" || fail "the run script does not take this clean-up"
grep -q '^trap run_cleanup EXIT$' "$run_script" || fail "the run script's EXIT trap is not the clean-up"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_like_the_script PORTS STATUS: the run script's steps around its
# clean-up, with `true` standing in for a server that has ended.
run_like_the_script() {
  bash -c '
    set -euo pipefail
    source "$1"
    server= follower=
    ports=$2
    trap run_cleanup EXIT
    echo 4242 >"$ports"
    true &
    server=$!
    # Reaped: a kill of it now fails.
    wait "$server"
    tail -n +2 -s 0.2 -f --pid="$server" "$ports" &
    follower=$!
    exit "$3"
  ' run.sh "$cleanup_file" "$@"
}

for status in 0 3; do
  ports="$work/ports.$status"
  run_like_the_script "$ports" "$status" </dev/null
  got=$?
  [ "$got" = "$status" ] || fail "the script ended with $got, not the game's $status"
  [ ! -e "$ports" ] || fail "status $status: the port file was left behind"
done
echo "PASS"
