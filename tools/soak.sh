#!/usr/bin/env bash
# Soak: the careful bot plays level after level in one process on a fresh save, and the
# counts it prints after every attempt (live objects, pooled objects, physics objects, tweens,
# routines, resident memory) must stay flat.
#   tools/soak.sh PROGRAM [ATTEMPTS [EVERY]]     e.g. tools/soak.sh build/asan/src/brawnlane 500 50
# The counts are read between two levels, once the level that stood has been left alone for a
# few seconds (see Autoplay::ReloadToBetweenLevels). What is left then still moves with the
# levels just played (pooled effects come and go, a pool's size follows its busiest level), so
# the attempts are taken in windows of EVERY and each window's lowest count is compared.
# Fails when the program fails (a sanitizer report stops it with an error), prints a sanitizer
# report, prints fewer than two windows, or when a count's lowest value in the last window is
# higher than in the base window by more than 0.5 % (one object a level is over that allowance
# within the CI form's 20 levels between windows). The base window is the first one, or, in a
# run of four windows or more, the one halfway through: pools grow to what the busiest level
# asks of them during the first passes through the levels and then stay (the 500-level run
# grows by 28 objects over its first 150 levels and not at all over the 350 after), while a
# leak keeps growing through the second half. Idle pooled objects are printed but not
# compared: a pool that grows shows in the objects. Resident memory may grow by at most 10 %
# (allocator caches settle unevenly).
set -uo pipefail
program="${1:?usage: tools/soak.sh PROGRAM [ATTEMPTS [EVERY]]}"
attempts="${2:-30}"
every="${3:-10}"
data="$(mktemp -d)"
out="$data/out.txt"
err="$data/err.txt"
trap 'rm -rf "$data"' EXIT
# AddressSanitizer holds freed memory back (256 MB by default) to catch late uses; that would
# read as growth for hundreds of levels. A smaller hold still catches uses soon after a free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

start=$(date +%s)
# The count lines show as they come: a long run can be read while it plays.
"$program" --autoplay "$attempts" --bot careful --seed 1 --soak-report 1 \
  --data-dir "$data/save" 2>"$err" | tee "$out" |
  awk -v every="$every" '/^soak: after/ { if (++n % every == 0) print; fflush() }'
rc=${PIPESTATUS[0]}
echo "soak: $attempts attempts in $(($(date +%s) - start)) s, exit $rc"
fail=0
if [ "$rc" -ne 0 ]; then
  echo "soak: the program failed (exit $rc)"
  fail=1
fi
if grep -Eq 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:' "$err"; then
  echo "soak: sanitizer reports:"
  grep -E -A30 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:' "$err" | head -80
  fail=1
fi
[ "$fail" -ne 0 ] && { tail -20 "$err"; exit 1; }
if grep -q '^soak: after .*no moment between two levels' "$out"; then
  grep '^soak: after .*no moment' "$out" | head -3
  exit 1
fi

awk -v every="$every" '
  BEGIN { count = 0 }
  /^soak: after / {
    line = $0
    sub(/^soak: after [0-9]+ attempts: /, "", line)
    n = split(line, w, " ")
    window = int(count / every)
    key = ""
    for (i = 1; i <= n; ++i) {
      if (w[i] ~ /^[0-9]+$/) {
        if (!((window, key) in low) || w[i] + 0 < low[window, key]) low[window, key] = w[i] + 0
        keys[key] = 1; key = ""
      } else if (w[i] != "KiB") key = key (key == "" ? "" : " ") w[i]
    }
    ++count
  }
  END {
    windows = int(count / every)
    if (windows < 2) { print "soak: fewer than two windows of counts"; exit 1 }
    last = windows - 1
    base = windows >= 4 ? int(windows / 2) : 0
    bad = 0
    for (k in keys) {
      first = low[base, k]; now = low[last, k]
      printf "soak: lowest %s %d in window %d, %d in the last (%d)\n", k, first, base + 1, now, windows
      if (k == "pooled") continue
      if (k == "rss") {
        if (now > first * 1.10) {
          printf "soak: resident memory grew from %d to %d KiB\n", first, now; bad = 1
        }
      } else if (now > first + first * 0.005) {
        printf "soak: %s went from %d to %d\n", k, first, now; bad = 1
      }
    }
    if (!bad) print "soak: flat"
    exit bad
  }' "$out"
