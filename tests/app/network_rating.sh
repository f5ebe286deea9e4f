#!/usr/bin/env bash
# The network as the game sees it, and the rating prompt: with the network down the
# autopilot's four levels never start to play (the not-connected overlay is up and game
# time stands still); with it up they are played through and the prompt is asked for once,
# after level 3. A bad --network value is named and refused.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --autoplay --levels 1-4 --network down --frames 3000 --data-dir "$tmp/down" >"$tmp/down.out" 2>"$tmp/down.err"
[ $? -eq 1 ] || fail "a run that cleared nothing did not exit 1"
grep -q "^level " "$tmp/down.out" && fail "a level ended without network: $(cat "$tmp/down.out")"
grep -qx "autoplay: no network: the not-connected overlay is up, game time is frozen at [0-9.]* s (time scale 0), 0 levels cleared" \
    "$tmp/down.out" || fail "no line saying the game is stopped: $(cat "$tmp/down.out")"
grep -qx "\[info\] NetworkConnectionManager: no network; play stops" "$tmp/down.err" || fail "the stop was not logged"
grep -q "Store review" "$tmp/down.err" && fail "the rating prompt was asked for without a cleared level 3"

"$herd" --headless --autoplay --levels 1-4 --network up --data-dir "$tmp/up" >"$tmp/up.out" 2>"$tmp/up.err" ||
    fail "the four levels with network exited $?: $(cat "$tmp/up.out") $(tail -5 "$tmp/up.err")"
[ "$(grep -c "^level [1-4] stage [0-9]*: cleared" "$tmp/up.out")" -eq 4 ] || fail "not four clears: $(cat "$tmp/up.out")"
log="$tmp/up/herd.log"
[ "$(grep -c "Store review: the rating prompt was asked for" "$log")" -eq 1 ] || fail "the prompt was not asked for once"
# In the log's order: the prompt comes with the end of level 3 (the level's line is written
# once its stage-end flow is over, which stores the clear and asks for the prompt), after
# level 2's line and before level 4's.
order=$(grep -o "autoplay: level [24] stage [0-9]*: cleared\|Store review: the rating prompt" "$log" | sed 's/ stage.*//')
[ "$order" = "$(printf 'autoplay: level 2\nStore review: the rating prompt\nautoplay: level 4')" ] ||
    fail "the prompt did not come with the end of level 3: $order"
grep -q "RatingDialogShower: the player chose 'not now'" "$log" || fail "the autopilot left the rating dialog up"

# The stored answer holds: a second run asks for nothing.
"$herd" --headless --autoplay --levels 3 --network up --data-dir "$tmp/up" >/dev/null 2>"$tmp/again.err" || fail "replay exited $?"
grep -q "Store review" "$tmp/again.err" && fail "the prompt was asked for a second time"

"$herd" --headless --frames 1 --network sideways --data-dir "$tmp/bad" >/dev/null 2>"$tmp/bad.err"
[ $? -eq 2 ] || fail "--network sideways did not exit 2"
grep -qx "herd: --network wants up, down or system, not 'sideways'" "$tmp/bad.err" || fail "bad value not named: $(cat "$tmp/bad.err")"
HERD_NETWORK=maybe "$herd" --headless --frames 1 --data-dir "$tmp/bad" >/dev/null 2>"$tmp/env.err"
[ $? -eq 2 ] || fail "HERD_NETWORK=maybe did not exit 2"
grep -qx "herd: HERD_NETWORK wants up, down or system, not 'maybe'" "$tmp/env.err" || fail "bad env value not named"
# The system's own report runs without asking any server.
"$herd" --headless --frames 30 --network system --data-dir "$tmp/system" 2>"$tmp/system.err" || fail "--network system exited $?"
echo ok
