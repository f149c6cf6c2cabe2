#!/usr/bin/env bash
# The layer, port and send checks on a small tree of their own: each passes
# on a clean tree (where grep finds nothing at all) and fails, naming the
# line, on each planted offence.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
git init -q . && mkdir -p scripts game/core game/app toolkit
cp "$source_dir"/scripts/check-{layers,ports,sends}.sh scripts/
printf 'int quiet() { return 0; }\n' > game/core/quiet.cpp
git add -A

failures=0
checked=0
expect() {  # expect STATUS TEXT: check-layers exits STATUS and prints TEXT
    local out status
    out=$(bash scripts/check-layers.sh 2>&1)
    status=$?
    checked=$((checked + 1))
    if [ "$status" -ne "$1" ] || ! grep -qF -- "$2" <<<"$out"; then
        echo "FAILED: wanted exit $1 and \"$2\"; got exit $status:"
        echo "$out"
        failures=$((failures + 1))
    fi
}
plant() {  # plant FILE TEXT: one offence, checked, then taken out again
    printf '%b' "$2" > "$1"
    git add "$1"
    expect 1 "$1:$3:"
    git rm -qf "$1"
}

expect 0 "check-sends: every send under game/ goes through the gateway"
plant game/core/planted.cpp '#include <game/app/wiring.h>\n' 1
plant game/core/planted.cpp 'int a;\n#include "../app/wiring.h"\n' 2
plant toolkit/planted.cpp '#include "../game/core/state.h"\n' 1
plant game/core/planted.cpp 'void f() {\n    port->SetCurrent(x);\n}\n' 2
plant game/core/planted.cpp 'void f() {\n    GwPort::\n        SetCurrent(x);\n}\n' 2
plant game/core/planted.cpp 'void f() {\n    platform::SendSocket(s, b, n);\n}\n' 2
# What the checks allow stays allowed.
printf '#include <vector>\n#include "../core/quiet.h"\n// port->SetCurrent(x)\n/* platform::SendSocket(s) */\n' \
    > game/app/allowed.cpp
git add game/app/allowed.cpp
expect 0 "check-layers: every include points down"

echo "check scripts: $((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
