#!/usr/bin/env bash
# The debug panel in the window (herd --debug): the Debug button opens it, the keypad
# types 20 and the Level button plays level 20, whose stage is the one the stage list
# gives (its own template once it ships, else the stage of the fallback level 11); the
# panel closes over that stage, and its Run game button opens the run game. Without
# --debug the game scene has no panel. Colours are counted in boxes of the 720 x 1280
# window (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_debug_panel
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
stages="$(dirname "${BASH_SOURCE[0]}")/../../data/Stages"
export SDL_AUDIODRIVER=dummy

# Window pixels from the top left: the Debug button under the book button, the keypad's
# 2 and 0, the Level button, Close, and Run game.
run=(--scene GameScene --debug --network up --click 10:99,565 --click 20:360,470 --click 30:360,785
    --click 40:170,890 --screenshot-at 60:"$tmp/panel.png" --click 70:360,1110 --screenshot-at 90:"$tmp/stage.png"
    --click 100:99,565 --click 110:240,1000)
shoot_window 200 "$tmp/runner.png"
err="$tmp/err200"
grep -q "debug panel: ready over GameScene" "$err" || fail "no debug panel: $(tail -5 "$err")"
grep -q "debug panel: stored cleared level 0 replaced by 19" "$err" || fail "level 20 was not stored as the next"

# The stage of level 20 as the game reports it, against the rule: the list's entry for
# level 20 is stage 20; a stage that does not ship falls back to the stage of level 11.
played=$(sed -n 's/^\[info\] Level 20 plays \(Stages\/Stage_[0-9]*\)$/\1/p' "$err")
if [ -f "$stages/Stage_020.json" ]; then
    expected=Stages/Stage_020
else
    expected=Stages/Stage_011
    grep -q "Stages/Stage_020 cannot be loaded; playing the stage of level 11" "$err" || fail "no fallback line"
fi
[ "$played" = "$expected" ] || fail "level 20 played '$played', not $expected"

# The open panel: its cream card round the keypad; closed, the stage shows there again.
check_picture "$tmp/panel.png" 'white@45,1120,675,1165>=15000' 'white@45,380,140,840>=10000'
check_picture "$tmp/stage.png" 'white@45,1120,675,1165<=3000'
# The run game's sandy track after the Run game button.
grep -q "scene loaded: RunnerSceneForAd" "$err" || fail "the run game did not open"
check_picture "$tmp/runner.png" 'sand@160,560,560,1280>=50000'

# A normal run has no panel.
"$herd" --headless --scene GameScene --network up --frames 3 --data-dir "$tmp/plain" 2>"$tmp/plain.err" ||
    fail "plain run exited $?"
grep -q "debug panel" "$tmp/plain.err" && fail "the debug panel came without --debug"
echo ok
