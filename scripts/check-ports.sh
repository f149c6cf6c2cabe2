#!/usr/bin/env bash
# Fails (exit 1, one "file:line: ..." per offence) when game code changes the
# current drawing port any way but through a PortScope (toolkit/gw_port.h),
# which selects a widget's port or a port and gives the caller's back when it
# ends. Refused under game/: a widget's or a dialog's SelectPort(),
# SelectScreenPort(), SelectOffscreen(), GwPort::SetCurrent() (also called
# through a port, port->SetCurrent()) and GwPort::Init(), gwgxSetPort() and
# gwgxInitPort(), and any assignment to currentPort. A call split over lines
# counts as one. Comments are not read. The toolkit implements the scope and
# is not checked; nor are creator/, tools/ and tests/.
# Run by scripts/check-layers.sh; alone: bash scripts/check-ports.sh
set -uo pipefail
cd "$(git rev-parse --show-toplevel)" || exit 2

mapfile -d '' files < <(git ls-files -z -- 'game/*' | grep -zE '\.(h|hpp|c|cc|cpp|inc)$')
[ "${#files[@]}" -eq 0 ] && { echo "check-ports: no game code to check"; exit 0; }

# Each file is read whole, comments taken out, so a call is found however
# its words are laid over lines; an offence is told at its first line.
awk '
    function check(   text, at, line) {
        text = code
        at = 0
        while (match(text, call)) {
            # the line of the name itself, past a line end matched before it
            line = 1 + lines(substr(code, 1, at + RSTART))
            print name ":" line ": changes the current port outside a PortScope; write `PortScope scope(widget);` (or a port), or `scope.Select(...)` inside one, so the caller gets its port back"
            bad = 1
            at += RSTART + RLENGTH - 1
            text = substr(text, RSTART + RLENGTH)
        }
    }
    function lines(s) { return gsub(/\n/, "\n", s) }
    BEGIN {
        bad = 0
        call = "(^|[^[:alnum:]_])(Select(Port|ScreenPort|Offscreen)|GwPort[[:space:]]*::[[:space:]]*(SetCurrent|Init)|gwgx(Set|Init)Port)[[:space:]]*\\(" \
            "|(\\.|->)[[:space:]]*SetCurrent[[:space:]]*\\(" \
            "|(^|[^[:alnum:]_])currentPort[[:space:]]*=([^=]|$)"
    }
    FNR == 1 {
        if (NR > 1) check()
        name = FILENAME; code = ""; inBlock = 0
    }
    {
        s = $0
        if (inBlock) {
            if (index(s, "*/")) { s = substr(s, index(s, "*/") + 2); inBlock = 0 } else s = ""
        }
        while (index(s, "/*")) {
            head = substr(s, 1, index(s, "/*") - 1); tail = substr(s, index(s, "/*") + 2)
            if (index(tail, "*/")) s = head " " substr(tail, index(tail, "*/") + 2)
            else { s = head; inBlock = 1 }
        }
        sub(/\/\/.*/, "", s)
        code = code (FNR > 1 ? "\n" : "") s
    }
    END {
        if (NR > 0) check()
        if (bad) {
            print "check-ports: game code changes the drawing port only through PortScope (toolkit/gw_port.h)"
            exit 1
        }
        print "check-ports: game code changes the drawing port only through PortScope"
    }' "${files[@]}"
