#!/usr/bin/env bash
# The autopilot through the whole stage loop headless, against the simulated ad network:
# over levels 1-12 with a seeded random policy and an unreliable network the wallet ends
# at the sum of the payments printed less what the town's items cost, no level is paid
# twice, and each interstitial comes the remote interval (30 s by default) after the end
# of the one before; the wallet and
# the skins are the stored ones, so a second run goes on from them; and a run killed at
# random moments and started again loses no payment it printed (but what the room items
# bought may have cost).
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
interval=30

payments() { sed -n 's/^level .*, +\([0-9]*\) coins.*/\1/p' "$@" | awk '{s += $1} END {print s + 0}'; }
wallet() { sed -n 's/^autoplay: .*; wallet \([0-9]*\) coins.*/\1/p' "$1"; }
spent() { sed -n 's/^level .*, town +[0-9]* items\{0,1\} for \([0-9]*\) coins.*/\1/p' "$@" | awk '{s += $1} END {print s + 0}'; }
room_level() { sed -n 's/^autoplay: .*, room level \([0-9]*\)$/\1/p' "$1"; }

timeout 250 "$herd" --headless --autoplay --levels 1-12 --choices random --seed 5 \
    --ads fill=0.7,display-fail=0.1 --data-dir "$tmp/random" >"$tmp/random.out" 2>"$tmp/random.err" ||
    fail "the random run exited $?: $(tail -5 "$tmp/random.out" "$tmp/random.err")"
[ "$(grep -c '^level ' "$tmp/random.out")" -ge 12 ] || fail "fewer than twelve level lines: $(cat "$tmp/random.out")"
paid=$(payments "$tmp/random.out")
[ "$paid" -gt 0 ] || fail "nothing was paid: $(cat "$tmp/random.out")"
kept=$((paid - $(spent "$tmp/random.out")))
[ "$(wallet "$tmp/random.out")" = "$kept" ] ||
    fail "the wallet is not the $paid coins printed less the town's: $(tail -1 "$tmp/random.out")"
for n in $(seq 1 12); do
    [ "$(grep -c "^level $n stage [0-9]*: .*, +[0-9]* coins" "$tmp/random.out")" -le 1 ] ||
        fail "level $n was paid twice: $(grep "^level $n " "$tmp/random.out")"
done
grep -q ' (x5)' "$tmp/random.out" || fail "no five-fold payout in a random run: $(cat "$tmp/random.out")"
grep -Eq '^level [0-9]+ .*[0-9]+ coins, present' "$tmp/random.out" || fail "no plain payout: $(cat "$tmp/random.out")"
# Each interstitial asked for at least the interval after the previous one ended.
awk -v span="$interval" '
    / interstitial [0-9]+ ended at / { ended = $(NF - 1) }
    / interstitial [0-9]+ asked for at / {
        asked = $(NF - 1)
        if (ended != "" && asked - ended < span) { print "interstitial at " asked " s, " asked - ended " s after the last"; bad = 1 }
        ++count
    }
    END { if (count < 2) { print "only " count " interstitials"; bad = 1 } exit bad }' "$tmp/random/herd.log" ||
    fail "interstitials too close: $(grep ' interstitial ' "$tmp/random/herd.log")"

# A second run goes on from the stored wallet and skins.
timeout 250 "$herd" --headless --autoplay --levels 1-3 --choices no-thanks --ads fill=0.7,display-fail=0.1 \
    --data-dir "$tmp/random" >"$tmp/again.out" 2>"$tmp/again.err" || fail "the second run exited $?: $(tail -3 "$tmp/again.err")"
[ "$(wallet "$tmp/again.out")" = "$((kept + $(payments "$tmp/again.out") - $(spent "$tmp/again.out")))" ] ||
    fail "the second run did not go on from $kept coins: $(tail -1 "$tmp/again.out")"

# Ten kills at random moments, then a run to the end: every payment printed is still in
# the wallet (a kill between a payment and its line may leave the wallet above the sum).
RANDOM=7
for k in $(seq 1 10); do
    "$herd" --headless --autoplay --levels 1-4 --choices reward --ads fill=0.8,display-fail=0.1 \
        --data-dir "$tmp/kill" >"$tmp/kill$k.out" 2>"$tmp/kill$k.err" &
    pid=$!
    sleep "$((RANDOM % 40 / 10)).$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    wait "$pid" 2>/dev/null
done
timeout 250 "$herd" --headless --autoplay --levels 1-4 --choices reward --ads fill=0.8,display-fail=0.1 \
    --data-dir "$tmp/kill" >"$tmp/kill_end.out" 2>"$tmp/kill_end.err" ||
    fail "the run after the kills exited $?: $(tail -3 "$tmp/kill_end.err")"
printed=$(payments "$tmp"/kill*.out)
final=$(wallet "$tmp/kill_end.out")
# Every room item costs at most its price: 100 coins times its number.
level=$(room_level "$tmp/kill_end.out")
rooms=$((50 * level * (level + 1)))
[ -n "$final" ] && [ "$((final + rooms))" -ge "$printed" ] ||
    fail "the wallet holds $final coins and the $level room items cost at most $rooms, below the $printed printed"
grep -qi "AddressSanitizer\|runtime error" "$tmp"/*.err && fail "sanitizer report: $(cat "$tmp"/*.err)"
echo "ok: $paid coins over 12 levels; after 10 kills $final coins held, $printed printed"
