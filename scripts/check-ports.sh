#!/usr/bin/env bash
# Fails (exit 1, one "file:line: ..." per offence) when game code changes the
# current drawing port any way but through a PortScope (toolkit/gw_port.h),
# which selects a widget's port or a port and gives the caller's back when it
# ends. Refused under game/: a widget's or a dialog's SelectPort(),
# SelectScreenPort(), SelectOffscreen(), GwPort::SetCurrent() and
# GwPort::Init(), gwgxSetPort() and gwgxInitPort(), and any assignment to
# currentPort. Comments are not read. The toolkit implements the scope and
# is not checked; nor are creator/, tools/ and tests/.
# Run by scripts/check-layers.sh; alone: bash scripts/check-ports.sh
set -uo pipefail
cd "$(git rev-parse --show-toplevel)" || exit 2

git ls-files -z -- 'game/*' |
    grep -zE '\.(h|hpp|c|cc|cpp|inc)$' |
    xargs -0 -r grep -nE 'Select(Port|ScreenPort|Offscreen)|SetCurrent|gwgx(Set|Init)Port|GwPort::Init|currentPort' /dev/null |
    awk '
    BEGIN { bad = 0 }
    {
        # file:line:text
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        line = rest; sub(/:.*/, "", line)
        code = substr(rest, length(line) + 2)
        sub(/\/\/.*/, "", code)
        call = "(^|[^[:alnum:]_])(Select(Port|ScreenPort|Offscreen)|GwPort::(SetCurrent|Init)|gwgx(Set|Init)Port)[[:space:]]*\\("
        if (code ~ call || code ~ /currentPort[[:space:]]*=([^=]|$)/) {
            print file ":" line ": changes the current port outside a PortScope; write `PortScope scope(widget);` (or a port), or `scope.Select(...)` inside one, so the caller gets its port back"
            bad = 1
        }
    }
    END {
        if (bad) {
            print "check-ports: game code changes the drawing port only through PortScope (toolkit/gw_port.h)"
            exit 1
        }
        print "check-ports: game code changes the drawing port only through PortScope"
    }'
