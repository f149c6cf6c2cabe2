# The program exports the whole graphics family by name: every name of
# graphics_family.txt must be a defined function in its dynamic symbol table.
source "$(dirname "$0")/lib.sh"
program=$1
family="$(dirname "$0")/graphics_family.txt"

expected=$(grep -v '^$' "$family" | sort -u)
[ -n "$expected" ] || fail "the family list is empty"
exported=$(nm -D --defined-only "$program" | awk '$2 == "T" {print $3}' | sort -u)

missing=$(comm -23 <(echo "$expected") <(echo "$exported"))
[ -z "$missing" ] || fail "$(basename "$program") does not export: $missing"
echo "ok: all $(echo "$expected" | wc -l) functions of the graphics family are exported"
