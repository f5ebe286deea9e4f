#!/usr/bin/env bash
# --scene starts in the named scene instead of the loading screen; an unknown name is
# reported and the loading screen comes up as usual.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --scene GameScene --frames 2 --data-dir "$tmp/game" 2>"$tmp/game.err" ||
    fail "--scene GameScene exited $?: $(tail -3 "$tmp/game.err")"
grep -qx "\[info\] scene loaded: GameScene" "$tmp/game.err" || fail "no game scene: $(cat "$tmp/game.err")"
grep -q "scene loaded: LoadingScene" "$tmp/game.err" && fail "the loading screen came first"

"$herd" --headless --scene Nowhere --frames 2 --data-dir "$tmp/bad" 2>"$tmp/bad.err" ||
    fail "--scene Nowhere exited $?: $(tail -3 "$tmp/bad.err")"
grep -qx "\[error\] --scene: there is no scene named 'Nowhere'; starting in LoadingScene" "$tmp/bad.err" ||
    fail "no error line for an unknown scene: $(cat "$tmp/bad.err")"
grep -qx "\[info\] scene loaded: LoadingScene" "$tmp/bad.err" || fail "no loading screen after an unknown scene"

"$herd" --scene 2>"$tmp/none.err"
[ $? -eq 2 ] || fail "--scene without a name should exit 2"
grep -q -- "--scene needs a value" "$tmp/none.err" || fail "no 'needs a value' line: $(cat "$tmp/none.err")"
grep -qi "AddressSanitizer\|runtime error" "$tmp"/*.err && fail "sanitizer report"
echo ok
