#!/usr/bin/env bash
# Long fuzz runs that look for new faults (CI only replays what is kept and
# runs a fixed number of inputs):
#   bash scripts/fuzz.sh [seconds] [target...]
# Builds the fuzz build and runs each target (all of them by default) for
# `seconds` (600 by default), FUZZ_JOBS at a time (half the cores by default),
# starting from its corpus and seeds with a work corpus of its own in
# build/fuzz/long/<target>. An input that runs longer than FUZZ_TIMEOUT
# seconds (30 by default) counts as a hang. A run goes on past a failure.
# Afterwards every new failing input is copied into
# tests/fuzz/regressions/<target>/ with a line in tests/fuzz/regressions/NOTES
# (one input for each distinct failure), and each target's corpus is merged
# with -merge=1 (by edges) into tests/fuzz/corpus/<target>; FUZZ_MERGE=0
# leaves the corpus as it is. Commit what changed there once the faults are
# mended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

seconds=${1:-600}
[ $# -gt 0 ] && shift
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}
timeout=${FUZZ_TIMEOUT:-30}
merge=${FUZZ_MERGE:-1}

fuzz=build/fuzz
cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORROWFEN_FUZZ=ON -DMORROWFEN_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$fuzz" -j "$cores"
# The seed makers write their seeds into the build.
ctest --test-dir "$fuzz" -L fuzz_seed --output-on-failure > /dev/null

sources=$PWD/tests/fuzz
binaries=$PWD/$fuzz/tests/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$sources"/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
export MORROWFEN_BACKEND=headless MORROWFEN_AUDIO=silent

# The flags every run of a target takes: its dictionary and its own flags.
target_options() {
  local name=$1
  [ -f "$sources/$name.dict" ] && echo "-dict=$sources/$name.dict"
  [ -f "$sources/$name.options" ] && grep -v '^#' "$sources/$name.options"
  return 0
}

# The folders a target starts from besides its work corpus. Its regression
# inputs are left out: CI replays them, and one that still fails would end
# every run at once.
kept_folders() {
  local name=$1 folder
  for folder in "$sources/corpus/$name" "$binaries/seeds/$name"; do
    [ -d "$folder" ] && echo "$folder"
  done
  return 0
}

run_target() {
  local name=$1
  local work=$PWD/$fuzz/long/$name
  mkdir -p "$work/corpus" "$work/artifacts"
  : > "$work/fuzz.log"
  local -a options folders
  mapfile -t options < <(target_options "$name")
  mapfile -t folders < <(kept_folders "$name")
  # The work corpus first: new inputs go there. A failure ends the fuzzer
  # with its input in the artifacts folder; it starts again for the time left.
  local deadline=$((SECONDS + seconds)) started quick=0
  while [ $SECONDS -lt "$deadline" ] && [ $quick -lt 3 ]; do
    started=$SECONDS
    "$binaries/$name" -max_total_time=$((deadline - SECONDS)) -timeout="$timeout" -close_fd_mask=1 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${options[@]}" "$work/corpus" "${folders[@]}" \
      >> "$work/fuzz.log" 2>&1 || true
    # A fuzzer that keeps ending at once is not finding faults.
    if [ $((SECONDS - started)) -lt 5 ]; then quick=$((quick + 1)); else quick=0; fi
  done
  [ $quick -lt 3 ] || echo "$name: the fuzzer keeps stopping at once (see $work/fuzz.log)"
  [ "$merge" = 1 ] || return 0
  # Edges alone, not how often each ran: a few hundred inputs cover them.
  rm -rf "$work/merged"
  mkdir -p "$work/merged"
  if "$binaries/$name" -merge=1 -use_counters=0 -timeout="$timeout" -close_fd_mask=1 "${options[@]}" \
    "$work/merged" "$work/corpus" "${folders[@]}" > "$work/merge.log" 2>&1; then
    rm -rf "$sources/corpus/$name"
    mkdir -p "$sources/corpus/$name"
    find "$work/merged" -type f -exec cp {} "$sources/corpus/$name/" \;
  else
    echo "$name: the merge failed, the corpus is left as it was (see $work/merge.log)"
  fi
}

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
for name in "${targets[@]}"; do
  [ -x "$binaries/$name" ] || { echo "no fuzz target $name"; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" &
done
wait

# New failing inputs, one for each distinct failure of a target, kept for good.
# The failure an input shows: the sanitizer's summary, or the fuzzer's error
# and the first frames of the stack that lie in the tree.
describe_failure() {
  local report summary frames
  report=$("$@" 2>&1 || true)
  summary=$(grep -m 1 -E '^SUMMARY: [A-Za-z]+Sanitizer' <<< "$report" | sed 's/^SUMMARY: //' || true)
  if [ -z "$summary" ]; then
    summary=$(grep -E '^[a-z_]+_fuzz: |ERROR: libFuzzer: |==ERROR: ' <<< "$report" | head -n 2 |
      sed -E 's/^==[0-9]+== ?//' | paste -sd ';' || true)
    frames=$(grep -E '^ +#[0-9]+ .* in .*/\.\./\.\./' <<< "$report" | head -n 2 |
      sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in //; s@ /[^ ]*/\.\./\.\./@ @' | paste -sd ';' || true)
    [ -n "$frames" ] && summary="$summary; $frames"
  fi
  echo "$summary"
}

found=0
for name in "${targets[@]}"; do
  work=$PWD/$fuzz/long/$name
  mapfile -t own < <(target_options "$name")
  declare -A seen=()
  for input in "$work"/artifacts/*; do
    [ -f "$input" ] || continue
    kind=$(basename "$input" | cut -d- -f1)
    kept="$sources/regressions/$name/$kind-$(sha1sum "$input" | cut -c1-40)"
    [ -f "$kept" ] && continue
    # An input that passes alone failed for a reason outside it: a start
    # slowed by a busy machine, or the state earlier inputs left (the game's
    # windows stay). CI could not replay it; it stays in the work folder with
    # the log, for a look.
    if "$binaries/$name" -timeout="$timeout" -close_fd_mask=1 "${own[@]}" "$input" > /dev/null 2>&1; then
      mkdir -p "$work/unrepeated"
      cp "$input" "$work/unrepeated/"
      echo "$name: $(basename "$input") passes alone; kept in $work/unrepeated (see $work/fuzz.log)"
      continue
    fi
    summary=$(describe_failure "$binaries/$name" -timeout="$timeout" -close_fd_mask=1 "${own[@]}" "$input")
    summary=${summary:-$kind}
    [ -n "${seen[$summary]:-}" ] && continue
    seen[$summary]=1
    mkdir -p "$sources/regressions/$name"
    cp "$input" "$kept"
    echo "$name $(basename "$kept"): $summary" >> "$sources/regressions/NOTES"
    echo "$name: new failing input $kept: $summary"
    found=$((found + 1))
  done
  unset seen
  rm -f "$work"/artifacts/*
done

for name in "${targets[@]}"; do
  log=$PWD/$fuzz/long/$name/fuzz.log
  runs=$(grep -oE '#[0-9]+' "$log" | tail -n 1 || true)
  corpus=$( (find "$sources/corpus/$name" -type f 2>/dev/null || true) | wc -l)
  echo "$name: ${runs:-#0} runs, corpus of $corpus inputs"
done
echo "$found new failing inputs"
[ "$found" -eq 0 ]
