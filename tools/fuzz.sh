#!/usr/bin/env bash
# Builds the libFuzzer programs (preset fuzz, clang 16, installed when missing) and runs each
# for a while on its seeds, the shipped assets of its kind and the inputs it found before.
#   tools/fuzz.sh                    every program for 15 s each
#   tools/fuzz.sh 600 fuzz_sound     one program for 10 minutes
# A crash leaves the input in build/fuzz/findings/<program>/ and makes the script fail; keep it
# as a regular test (and under tests/fuzz/regressions/) once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
export BRAWNLANE_PRESET=fuzz
source tools/deps.sh
brawnlane_install_deps
seconds="${1:-15}"
shift || true
programs=("$@")
[ "${#programs[@]}" -eq 0 ] &&
  programs=(fuzz_player_data fuzz_level_table fuzz_template fuzz_animator fuzz_sound)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# The replay of the seeds and regressions first: quick, and a clear failure if one broke.
ctest --preset fuzz

# Shipped content of each program's kind, read as more seeds.
declare -A assets=(
  [fuzz_player_data]=""
  [fuzz_level_table]="assets/Resources/Brawnlane/Config"
  [fuzz_template]="assets/Prefabs assets/Resources/Brawnlane/Prefabs assets/Scenes"
  [fuzz_animator]="assets/Animations"
  [fuzz_sound]="assets/Audio"
)
declare -A seedsOf=(
  [fuzz_player_data]=player_data [fuzz_level_table]=level_table [fuzz_template]=template
  [fuzz_animator]=animator [fuzz_sound]=sound
)
status=0
for p in "${programs[@]}"; do
  corpus="build/fuzz/corpus/$p"
  findings="build/fuzz/findings/$p"
  mkdir -p "$corpus" "$findings"
  # shellcheck disable=SC2206
  dirs=(tests/fuzz/seeds/"${seedsOf[$p]}" ${assets[$p]})
  [ -d "tests/fuzz/regressions/${seedsOf[$p]}" ] && dirs+=("tests/fuzz/regressions/${seedsOf[$p]}")
  echo "== $p: ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1 "build/fuzz/tests/fuzz/$p" "$corpus" "${dirs[@]}" \
    -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=3072 \
    -artifact_prefix="$findings/" -print_final_stats=1 2>"$findings/log.txt"; then
    tail -n 60 "$findings/log.txt"
    status=1
  fi
  grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+ +DONE)" \
    "$findings/log.txt" || true
done
exit "$status"
