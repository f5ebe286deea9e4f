#!/usr/bin/env bash
# --preview shows a panel of the game scene over stage 1, and --click presses its buttons:
# no thanks pays the base amount, the rewarded button pays through the fly-in (headless the
# ad closes itself), the failure panel raises the event of the button pressed. A press on
# the dim beside the card ends nothing. Unknown names and bad clicks are named.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() {  # NAME ARGS...: a headless game scene run; its standard error in $tmp/NAME.err
    local name=$1
    shift
    "$herd" --headless --scene GameScene --frames 420 --data-dir "$tmp/$name" "$@" 2>"$tmp/$name.err" ||
        fail "$name exited $?: $(tail -3 "$tmp/$name.err")"
}

# The no-thanks button shows a second after the panel; the card's buttons in window pixels.
run nothanks --preview ClearResultPanel --click 40:20,700 --click 100:360,1040
grep -qx "\[info\] --preview: showing ClearResultPanel" "$tmp/nothanks.err" || fail "no preview: $(tail -5 "$tmp/nothanks.err")"
[ "$(grep -c "preview: the result panel is done" "$tmp/nothanks.err")" -eq 1 ] || fail "not done once: $(cat "$tmp/nothanks.err")"
grep -qx "\[info\] preview: the result panel is done; the flow pays 60 coins" "$tmp/nothanks.err" ||
    fail "no thanks did not pay the base amount: $(grep preview "$tmp/nothanks.err")"

run rewarded --preview ClearResultPanel --ads fill=1,display-fail=0,load=0.5,length=1 --click 90:360,930
grep -q "simulated ad network: showing the rewarded ad" "$tmp/rewarded.err" || fail "no ad: $(tail -5 "$tmp/rewarded.err")"
grep -qx "\[info\] preview: the result panel is done; the flow pays 0 coins" "$tmp/rewarded.err" ||
    fail "the rewarded payout did not end the panel: $(grep preview "$tmp/rewarded.err")"

run failure --preview FailurePanel --click 30:360,790 --click 60:360,918
grep -qx "\[info\] preview: FailurePanel raised OnClickBtn1" "$tmp/failure.err" || fail "retry not heard: $(grep preview "$tmp/failure.err")"
grep -q "raised OnClickBtn2" "$tmp/failure.err" && fail "the panel heard a press after it closed"

run nowhere --preview Nowhere
grep -qx "\[error\] --preview: there is no object named 'Nowhere' in scene GameScene; nothing is previewed" "$tmp/nowhere.err" ||
    fail "no error line for an unknown panel: $(grep preview "$tmp/nowhere.err")"

for bad in 10 10:5 x:1,2 -1:5,5 3:5,99999; do
    "$herd" --headless --click "$bad" 2>"$tmp/bad.err"
    [ $? -eq 2 ] || fail "--click $bad should exit 2"
    grep -qF -- "--click wants FRAME:X,Y" "$tmp/bad.err" || fail "no line for --click $bad: $(cat "$tmp/bad.err")"
done
grep -qi "AddressSanitizer\|runtime error" "$tmp"/*.err && fail "sanitizer report"
echo ok
