# Each program carries its own kernel variants: everything the creator's
# variant library defines is in roller, and none of it is in halvren except
# the calls both programs have in a form of their own (the game's variant
# library defines those for halvren).
source "$(dirname "$0")/lib.sh"
creator_objects=$1  # object files, separated by colons
game_objects=$2
roller=$3
halvren=$4

defined() { nm --defined-only -g "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u; }
IFS=: read -r -a creator_files <<<"$creator_objects"
IFS=: read -r -a game_files <<<"$game_objects"
creator=$(defined "${creator_files[@]}")
[ -n "$creator" ] || fail "the creator's variant objects define nothing"
game=$(defined "${game_files[@]}")
in_roller=$(defined "$roller")
in_halvren=$(defined "$halvren")

missing=$(comm -23 <(echo "$creator") <(echo "$in_roller"))
[ -z "$missing" ] || fail "not in roller: $missing"
leaked=$(comm -12 <(echo "$creator") <(echo "$in_halvren") | comm -23 - <(echo "$game"))
[ -z "$leaked" ] || fail "the creator's calls in halvren: $leaked"
echo "ok: $(echo "$creator" | wc -l) creator calls in roller only"
