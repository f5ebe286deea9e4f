#!/usr/bin/env bash
# --autoplay plays levels through the stage loop headless, one line per level, and exits 0
# when every level was cleared; without --levels it plays the stored level.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --autoplay --levels 1-3 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "--autoplay --levels 1-3 exited $?: $(cat "$tmp/out" "$tmp/err")"
[ "$(wc -l <"$tmp/out")" -eq 3 ] || fail "expected three lines: $(cat "$tmp/out")"
for n in 1 2 3; do
    grep -Eqx "level $n stage $n: cleared in [0-9]+\.[0-9] s with [0-9]+ animals" "$tmp/out" ||
        fail "no clear line for level $n: $(cat "$tmp/out")"
done
grep -q "autoplay: level 3 stage 3: cleared" "$tmp/data/herd.log" || fail "the results are not in herd.log"

# Levels 1 and 2 were stored as cleared; the stored level is 3.
"$herd" --headless --autoplay --data-dir "$tmp/data" >"$tmp/out2" 2>"$tmp/err2" ||
    fail "--autoplay exited $?: $(cat "$tmp/out2" "$tmp/err2")"
grep -Eqx "level 3 stage 3: cleared in [0-9.]+ s with [0-9]+ animals" "$tmp/out2" ||
    fail "without --levels the stored level was not played: $(cat "$tmp/out2")"
grep -qi "AddressSanitizer\|runtime error" "$tmp/err" "$tmp/err2" && fail "sanitizer report: $(cat "$tmp/err" "$tmp/err2")"
echo ok
