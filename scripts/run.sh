#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts halvren: in a real
# window when there is a display, headless otherwise. The scripted test server
# stands in for the relay on a free port and plays the demo script
# (tools/test_server/demo.script); it has no lifetime, so the link stays open
# until halvren leaves. Arguments go to halvren (default: PORT=<that port>).
# With "roller" first, the character creator starts instead, against the
# creator's demo script (tools/test_server/creator_demo.script).
set -euo pipefail
cd "$(dirname "$0")/.."
program=game/app/halvren
script=tools/test_server/demo.script
data=demo
folder=run
if [ "${1:-}" = roller ]; then
  shift
  program=creator/roller
  script=tools/test_server/creator_demo.script
  data=creator
  folder=roller-run
fi
bash scripts/install-deps.sh
# The compiler cache serves every clone of the tree on this machine alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORROWFEN_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target halvren roller morrowfen_test_server data_maker

# The programs read their archives and fonts from the folder they start in.
run="$build/$folder"
"$build/tools/data_maker/data_maker" "$data" "$run"

# The server prints its port first, then what it reports (the creator's demo
# server each roll and the character kept): the port is read from the file, the
# rest follows on the terminal until the server ends.
source scripts/run_cleanup.sh
server= follower=
ports=$(mktemp)
trap run_cleanup EXIT
"$build/tools/morrowfen_test_server" --port 0 --script "$script" >"$ports" &
server=$!
for ((i = 0; i < 100; i++)); do [ -s "$ports" ] && break; sleep 0.1; done
port=$(head -n 1 "$ports")
[ -n "$port" ] || { echo "the test server did not start" >&2; exit 1; }
echo "test server listening on 127.0.0.1:$port"
tail -n +2 -s 0.2 -f --pid="$server" "$ports" &
follower=$!
[ $# -gt 0 ] || set -- "PORT=$port"
cd "$run"
"../$program" "$@"
