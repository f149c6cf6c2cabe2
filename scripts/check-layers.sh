#!/usr/bin/env bash
# Fails (exit 1, one "file:line: ..." per offence) when an include runs back
# up the layers. Run from anywhere in the tree: bash scripts/check-layers.sh
#   top folders: platform < graphics < frontend < toolkit < game, creator
#     (frontend fills graphics' kernel seam, graphics never includes
#     frontend; game and creator never include each other)
#   inside game/: core < playarea < macros < items < character < app
# tools/, tests/ and bench/ may include anything and are not checked.
# Both `#include "..."` and `#include <...>` are read (the tree's root is an
# include folder); a path starting "./" or "../" is taken from the including
# file's folder.
# Then runs the sibling checks (check-ports.sh: the drawing port only in a
# scope; check-sends.sh: every send through the gateway) and fails when any
# failed.
set -uo pipefail
cd "$(git rev-parse --show-toplevel)" || exit 2

mapfile -d '' files < <(git ls-files -z -- 'platform/*' 'frontend/*' 'graphics/*' 'toolkit/*' 'game/*' 'creator/*' |
    grep -zE '\.(h|hpp|c|cc|cpp|inc)$')
# grep finds nothing (1) in a tree without includes; only its 2 is a failure.
found=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' /dev/null "${files[@]}")
[ $? -gt 1 ] && { echo "check-layers: could not read the code"; exit 2; }

printf '%s' "$found" |
    awk '
    function layer(path,   n, parts) {
        n = split(path, parts, "/")
        if (parts[1] == "game") {
            if (n < 3) return "game/?"
            return "game/" parts[2]
        }
        return parts[1]
    }
    # "a/b/../c" as "a/c"; a path that climbs out of the tree stays as it is
    function normal(path,   n, parts, i, kept, k, out) {
        n = split(path, parts, "/")
        k = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "." || parts[i] == "") continue
            if (parts[i] == "..") { if (k == 0) return path; k--; continue }
            kept[++k] = parts[i]
        }
        out = ""
        for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") kept[i]
        return out
    }
    BEGIN {
        rank["platform"] = 0; rank["graphics"] = 10; rank["frontend"] = 11; rank["toolkit"] = 20
        rank["creator"] = 30
        rank["game/core"] = 30; rank["game/playarea"] = 31; rank["game/macros"] = 32
        rank["game/items"] = 33; rank["game/character"] = 34; rank["game/app"] = 35
        rank["tools"] = 99; rank["tests"] = 99; rank["bench"] = 99
        bad = 0
    }
    {
        # file:line:text
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        line = rest; sub(/:.*/, "", line)
        target = rest; sub(/^[^"<]*["<]/, "", target); sub(/[">].*/, "", target)
        if (target ~ /^\.\.?\//) {
            folder = file; sub(/[^\/]*$/, "", folder)
            target = normal(folder target)
        }
        from = layer(file); to = layer(target)
        if (!(from in rank)) {
            if (!(from in unknown)) { print file ":1: folder " from " is not in the layer order"; unknown[from] = 1; bad = 1 }
            next
        }
        if (!(to in rank)) next           # system or outside header
        split(from, f, "/"); split(to, t, "/")
        # the game and the creator stand side by side: neither includes the other
        sideways = (f[1] == "game" && t[1] == "creator") || (f[1] == "creator" && t[1] == "game")
        if (rank[to] > rank[from] || (rank[to] == rank[from] && f[1] != t[1]) || sideways) {
            print file ":" line ": includes \"" target "\" (" to "), which is not below " from
            bad = 1
        }
    }
    END {
        if (bad) {
            print "check-layers: includes run back up the layers (game: core < playarea < macros < items < character < app;"
            print "  top: platform < graphics < frontend < toolkit < game, creator)"
            exit 1
        }
        print "check-layers: every include points down"
    }'
layers=$?

bash scripts/check-ports.sh
ports=$?
bash scripts/check-sends.sh
sends=$?

[ "$layers" -eq 0 ] && [ "$ports" -eq 0 ] && [ "$sends" -eq 0 ]
