#!/usr/bin/env bash
# The town end to end, headless. The game scene's town button (shown once offered) opens
# the town and its back button returns to the stage. The autopilot, sent to the town by a
# clear that leaves the wallet at the price of the first two items, buys both and goes
# back; with --choices reward it also takes the next item for a rewarded ad (one a
# visit). Each run's wallet is what the levels paid less what the items cost, and its room
# level the items its lines say it bought.
herd=$1
source "$(dirname "${BASH_SOURCE[0]}")/../window/seed_store.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

seed_store "$tmp/button" Shop_Btn_Already_Shown=1 ClearedLevel=1
# Window pixels from the top: the town button's centre, then the back button's.
timeout 120 "$herd" --headless --scene GameScene --frames 90 --click 20:99,245 --click 60:134,85 \
    --data-dir "$tmp/button" >"$tmp/button.out" 2>"$tmp/button.err" || fail "the button run exited $?"
grep -o "scene loaded: [A-Za-z]*" "$tmp/button.err" | tr '\n' ' ' | grep -q "GameScene scene loaded: TownScene scene loaded: GameScene" ||
    fail "not to the town and back: $(grep 'scene loaded' "$tmp/button.err")"

sum() { awk '{s += $1} END {print s + 0}'; }
payments() { sed -n 's/^level .*, +\([0-9]*\) coins.*/\1/p' "$1" | sum; }
spent() { sed -n 's/^level .*, town +[0-9]* items\{0,1\} for \([0-9]*\) coins.*/\1/p' "$1" | sum; }
bought() { sed -n 's/^level .*, town +\([0-9]*\) item.*/\1/p' "$1" | sum; }
for choices in no-thanks reward; do
    seed_store "$tmp/$choices" TotalCoin=260
    timeout 200 "$herd" --headless --autoplay --levels 1-2 --choices "$choices" --ads fill=1,display-fail=0,load=0.5 \
        --data-dir "$tmp/$choices" >"$tmp/$choices.out" 2>"$tmp/$choices.err" ||
        fail "--choices $choices exited $?: $(tail -5 "$tmp/$choices.out" "$tmp/$choices.err")"
    line=$(grep '^level 1 ' "$tmp/$choices.out")
    items=2
    [ "$choices" = reward ] && items=3
    [[ "$line" == *", town +$items items for 300 coins"* ]] || fail "--choices $choices: $line"
    wallet=$((260 + $(payments "$tmp/$choices.out") - $(spent "$tmp/$choices.out")))
    visits=$(grep -c '^level .*, town +' "$tmp/$choices.out")
    level=$(bought "$tmp/$choices.out")
    grep -Eq "^autoplay: 2 levels played, 0 retried; wallet $wallet coins, .*, town $visits visits, room level $level$" \
        "$tmp/$choices.out" || fail "--choices $choices: $(tail -1 "$tmp/$choices.out")"
    [ "$(stored_int "$tmp/$choices" RoomLevel)" = "$level" ] || fail "room level $(stored_int "$tmp/$choices" RoomLevel)"
done
grep -qi "AddressSanitizer\|runtime error" "$tmp"/*.err && fail "sanitizer report: $(cat "$tmp"/*.err)"
echo ok
