#!/usr/bin/env bash
# Soak: the careful bot plays level after level in one process on a fresh save, and the
# counts it prints every few attempts (live objects, pooled objects, physics objects, tweens,
# routines, resident memory) must stay flat.
#   tools/soak.sh PROGRAM [ATTEMPTS [EVERY]]     e.g. tools/soak.sh build/asan/src/brawnlane 500 50
# Fails when the program fails (a sanitizer report stops it with an error), prints a sanitizer
# report, prints fewer than two count lines, or when a count after the last interval is higher
# than after the first by more than 0.5 % (the first level of a session holds a few objects
# more, so lower is fine; something made on a late first use, once, is not a leak, while one
# object a level is over the allowance within the CI form's 20 levels between reports).
# Resident memory may grow by at most 10 % (allocator caches settle unevenly).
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
"$program" --autoplay "$attempts" --bot careful --seed 1 --soak-report "$every" \
  --data-dir "$data/save" 2>"$err" | tee "$out" | grep --line-buffered '^soak:'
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

awk '
  BEGIN { count = 0 }
  /^soak: after / {
    line = $0
    sub(/^soak: after [0-9]+ attempts: /, "", line)
    n = split(line, w, " ")
    key = ""
    for (i = 1; i <= n; ++i) {
      if (w[i] ~ /^[0-9]+$/) { values[count, key] = w[i]; keys[key] = 1; key = "" }
      else if (w[i] != "KiB") key = key (key == "" ? "" : " ") w[i]
    }
    ++count
  }
  END {
    if (count < 2) { print "soak: fewer than two count lines"; exit 1 }
    bad = 0
    for (k in keys) {
      first = values[0, k]; last = values[count - 1, k]
      if (k == "rss") {
        if (last > first * 1.10) {
          printf "soak: resident memory grew from %d to %d KiB\n", first, last; bad = 1
        }
      } else if (last > first + first * 0.005) {
        printf "soak: %s went from %d to %d\n", k, first, last; bad = 1
      }
    }
    if (!bad) print "soak: flat"
    exit bad
  }' "$out"
