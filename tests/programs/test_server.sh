# The scripted test server on its own: it prints its port, records what the
# client sends, plays its script (raw bytes and frames) and refuses a bad
# script with the line at fault.
source "$(dirname "$0")/lib.sh"
server=$1
work=$(mktemp -d)
trap 'kill -KILL "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT

printf '%s\n' 'wait-bytes 5' 'send-hex 01 02 ff' 'send-frame 44 44' 'send-frame-text D\r' 'sleep 20' 'close' \
  >"$work/script"
"$server" --port 0 --record "$work/record" --script "$work/script" --lifetime 30 >"$work/out" &
server_pid=$!
wait_for_line "$work/out" '^[0-9]' 10 || fail "no port printed"
port=$(head -n 1 "$work/out")

exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "can't connect to port $port"
printf 'hello' >&3
reply=$(timeout 10 od -An -tx1 <&3 | tr -s ' \n' ' ')
exec 3<&-
[ "$reply" = " 01 02 ff 02 00 49 48 02 00 49 13 " ] || fail "the client received [$reply]"
[ "$(cat "$work/record")" = "hello" ] || fail "the server recorded [$(cat "$work/record")]"
grep -q '^accepted$' "$work/out" || fail "no \"accepted\" line"
wait "$server_pid" || fail "the server ended with status $?"

printf 'send-hex 01\nshout\n' >"$work/bad"
"$server" --script "$work/bad" 2>"$work/bad.err" && fail "a bad script was accepted"
grep -q 'line 2: unknown step "shout"' "$work/bad.err" || fail "unhelpful error: $(cat "$work/bad.err")"
echo "ok: the test server plays its script and records the client"
