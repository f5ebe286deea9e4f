#!/usr/bin/env bash
# The run game headless: the steady autopilot dodges its way to the goal and the clumsy
# one runs into every obstacle until the hunter has caught up; each prints one result
# line and exits 0 when the chase ended as its style means to.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --scene RunnerSceneForAd --autoplay --data-dir "$tmp/steady" >"$tmp/steady.out" 2>"$tmp/steady.err" ||
    fail "the steady run exited $?: $(cat "$tmp/steady.out") $(tail -3 "$tmp/steady.err")"
grep -Eqx "run game: won in [0-9]+\.[0-9] s with [0-2] hits" "$tmp/steady.out" || fail "no win: $(cat "$tmp/steady.out")"
grep -q "autoplay: run game: won" "$tmp/steady/herd.log" || fail "the result is not in herd.log"

"$herd" --headless --scene RunnerSceneForAd --autoplay --runner clumsy --data-dir "$tmp/clumsy" >"$tmp/clumsy.out" \
    2>"$tmp/clumsy.err" || fail "the clumsy run exited $?: $(cat "$tmp/clumsy.out") $(tail -3 "$tmp/clumsy.err")"
# Eight counted hits close the gap of four units before the first checkpoint.
grep -Eqx "run game: lost after [0-9]+\.[0-9] s with 8 hits \(caught\)" "$tmp/clumsy.out" ||
    fail "no loss: $(cat "$tmp/clumsy.out")"

"$herd" --headless --scene RunnerSceneForAd --autoplay --runner wild --data-dir "$tmp/bad" >"$tmp/bad.out" 2>"$tmp/bad.err" &&
    fail "--runner wild was accepted"
grep -q "herd: --runner wants steady or clumsy, not 'wild'" "$tmp/bad.err" || fail "no error line: $(cat "$tmp/bad.err")"
echo ok
