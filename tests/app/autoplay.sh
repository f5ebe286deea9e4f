#!/usr/bin/env bash
# --autoplay plays levels through the stage loop headless, one line per level with what
# the stage-end flow paid (declining every rewarded offer by default) and a summary line,
# and exits 0 when every level was cleared; without --levels it plays from the stored
# level to the end of the stage list.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --autoplay --levels 1-3 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "--autoplay --levels 1-3 exited $?: $(cat "$tmp/out" "$tmp/err")"
[ "$(wc -l <"$tmp/out")" -eq 4 ] || fail "expected three level lines and a summary: $(cat "$tmp/out")"
for n in 1 2 3; do
    grep -Eqx "level $n stage $n: cleared in [0-9]+\.[0-9] s with [0-9]+ animals, \+[0-9]+ coins, present [0-9]+%.*" "$tmp/out" ||
        fail "no clear line for level $n: $(cat "$tmp/out")"
done
# Ten coins an animal, and the present bar full at level 3, whose skin is free.
grep -Eqx "level 1 stage 1: cleared in [0-9.]+ s with 4 animals, \+40 coins, present 33%" "$tmp/out" ||
    fail "level 1 did not pay 40 coins: $(cat "$tmp/out")"
grep -Eq "^level 3 stage 3: .*present 100%, skin [0-9]+ unlocked$" "$tmp/out" || fail "no free skin at level 3: $(cat "$tmp/out")"
paid=$(sed -n 's/^level .*, +\([0-9]*\) coins.*/\1/p' "$tmp/out" | awk '{s += $1} END {print s + 0}')
grep -Eqx "autoplay: 3 levels played, 0 retried; wallet $paid coins, skins 2 of 8, ads 0 \(0 interstitials, 0 rewarded\), town 0 visits, room level 0" "$tmp/out" ||
    fail "the summary does not hold the $paid coins paid: $(tail -1 "$tmp/out")"
grep -q "autoplay: level 3 stage 3: cleared" "$tmp/data/herd.log" || fail "the results are not in herd.log"

# The last level's clear is stored too: without --levels the run goes on after level 40,
# to the level of the last stage of the compiled-in list (42), and stops there.
"$herd" --headless --autoplay --levels 40 --data-dir "$tmp/data" >"$tmp/out2" 2>"$tmp/err2" ||
    fail "--autoplay --levels 40 exited $?: $(cat "$tmp/out2" "$tmp/err2")"
"$herd" --headless --autoplay --frames 200000 --data-dir "$tmp/data" >"$tmp/out3" 2>"$tmp/err3" ||
    fail "--autoplay exited $?: $(cat "$tmp/out3" "$tmp/err3")"
[ "$(grep -c '^level ' "$tmp/out3")" -eq 2 ] || fail "expected levels 41 and 42 only: $(cat "$tmp/out3")"
for n in 41 42; do
    grep -Eq "^level $n stage $n: cleared in [0-9.]+ s with [0-9]+ animals, " "$tmp/out3" ||
        fail "without --levels level $n was not played: $(cat "$tmp/out3")"
done
grep -qi "AddressSanitizer\|runtime error" "$tmp"/err* && fail "sanitizer report: $(cat "$tmp"/err*)"
echo ok
