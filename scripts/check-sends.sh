#!/usr/bin/env bash
# Fails (exit 1, one "file:line: ..." per offence) when game code sends to the
# server past its one gateway, game/core/server_sends.cpp (sendCommand,
# sendUnasked, sendBytes), which asks the link, paces, adds the line end and
# counts. Refused anywhere else under game/:
#   - a send through a comm table's entry (ServerLink.sendString, ->sendByte),
#     a comm link send function (HALVCommSend..., _ZYNCommSend...) or the
#     platform's socket (platform::SendSocket);
#   - a return written into a command handed to the gateway, which adds it.
# Run by scripts/check-layers.sh; alone: bash scripts/check-sends.sh
set -uo pipefail
cd "$(git rev-parse --show-toplevel)" || exit 2

gateway=game/core/server_sends.cpp

mapfile -d '' files < <(git ls-files -z -- 'game/*' | grep -zE '\.(h|hpp|c|cc|cpp|inc)$')
# grep finds nothing (1) on a clean tree; only its 2 is a failure to read.
found=$(grep -nE '(\.|->)[[:space:]]*send(String|Byte)\b|(HALV|ZYN)CommSend|SendSocket|send(Command|Unasked)[[:space:]]*\(' \
    /dev/null "${files[@]}")
[ $? -gt 1 ] && { echo "check-sends: could not read the game code"; exit 2; }

printf '%s' "$found" |
    awk -v gateway="$gateway" '
    BEGIN { bad = 0 }
    {
        # file:line:text
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        line = rest; sub(/:.*/, "", line)
        code = substr(rest, length(line) + 2)
        gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, "", code)
        sub(/\/\/.*/, "", code)           # a comment may name anything
        if (file == gateway) next
        if (code ~ /(\.|->)[[:space:]]*send(String|Byte)([^A-Za-z0-9_]|$)/ || code ~ /(HALV|ZYN)CommSend/ ||
            code ~ /(^|[^A-Za-z0-9_])SendSocket([^A-Za-z0-9_]|$)/) {
            print file ":" line ": sends past the gateway (game/core/server_sends.h)"
            bad = 1
        } else if (code ~ /send(Command|Unasked)[[:space:]]*\(/ && code ~ /\\r/) {
            print file ":" line ": writes a return into a command; the gateway adds it"
            bad = 1
        }
    }
    END {
        if (bad) {
            print "check-sends: game code sends past its gateway (sendCommand, sendUnasked, sendBytes in game/core/server_sends.h)"
            exit 1
        }
        print "check-sends: every send under game/ goes through the gateway"
    }'
