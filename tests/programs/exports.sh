# Every extern "C" function the graphics library and the kernel declare for
# the exported families must be in the program's dynamic symbol table.
source "$(dirname "$0")/lib.sh"
program=$1
source_dir=$2

declared=$(cat "$source_dir"/graphics/*.h "$source_dir"/frontend/*.h |
  awk '/^extern "C" \{/ {inside = 1; next} /^\}  \/\/ extern "C"/ {inside = 0} inside' |
  grep -oE '\b(gwgx|HALVComm|_ZYNComm)[A-Za-z0-9_]*\(' | tr -d '(' | sort -u)
[ -n "$declared" ] || fail "found no declared exports"
exported=$(nm -D --defined-only "$program" | awk '{print $3}' | sort -u)

missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
[ -z "$missing" ] || fail "not exported by $(basename "$program"): $missing"
echo "ok: $(echo "$declared" | wc -l) declared functions are exported"
