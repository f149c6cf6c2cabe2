#!/usr/bin/env bash
# One fuzz target as a test of the fuzz build, the same on every machine:
#   run_fuzz_test.sh <fuzzer> <tests/fuzz folder> <work folder> <runs> <seed> [seed folders...]
# The fuzzer first runs every kept input (the target's corpus, its
# regression inputs and the seeds its seed maker wrote), then <runs> inputs
# of its own from seed <seed>. The kept inputs go in sorted by path: the
# order a folder lists its files in differs between file systems, and the
# fuzzer's first steps depend on it. No clock decides what it tries.
# Nothing but the seed steers the mutations: they take no values the code
# compared (-use_cmp=0), which may be addresses, and the addresses themselves
# are the same on every run (no address space randomisation, where the
# system lets a process turn it off).
# A failure names the input: a kept one by its path, a new one by the file
# the fuzzer wrote.
set -euo pipefail

fuzzer=$1
sources=$2
work=$3
runs=$4
seed=$5
shift 5
name=$(basename "$fuzzer")

inputs=()
for folder in "$sources/corpus/$name" "$sources/regressions/$name" "$@"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$folder" -type f -print0 | LC_ALL=C sort -z)
done

rm -rf "$work"
mkdir -p "$work/new"
# The fuzzer counts the kept inputs among its runs.
options=(-seed="$seed" -runs=$((${#inputs[@]} + runs + 1)) -use_cmp=0 -timeout=60 -close_fd_mask=1 -print_final_stats=1
  -artifact_prefix="$work/")
[ -f "$sources/$name.dict" ] && options+=(-dict="$sources/$name.dict")
# A target's own flags, one a line ('#' starts a comment line).
if [ -f "$sources/$name.options" ]; then
  mapfile -t own < <(grep -v '^#' "$sources/$name.options")
  options+=("${own[@]}")
fi
if [ ${#inputs[@]} -gt 0 ]; then
  (IFS=,; printf '%s' "${inputs[*]}") > "$work/seed-inputs"
  options+=(-seed_inputs=@"$work/seed-inputs")
fi

fixed=()
setarch "$(uname -m)" -R true 2> /dev/null && fixed=(setarch "$(uname -m)" -R)

echo "$name: ${#inputs[@]} kept inputs, then $runs runs from seed $seed"
if "${fixed[@]}" "$fuzzer" "${options[@]}" "$work/new" > "$work/fuzz.log" 2>&1; then
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/fuzz.log" || true
  exit 0
fi

cat "$work/fuzz.log"
found=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \
  -o -name 'slow-unit-*' \) | head -n 1)
if [ -z "$found" ]; then
  echo "$name: failed before an input did (see the log above)"
  exit 1
fi
for kept in "${inputs[@]}"; do
  if cmp -s "$kept" "$found"; then
    echo "$name: the kept input $kept fails"
    exit 1
  fi
done
echo "$name: a new failing input, $found; keep it in $sources/regressions/$name once mended"
exit 1
