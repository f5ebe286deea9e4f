#!/usr/bin/env bash
# The skin shop in the window, in the collection book on level 2 with 499 coins stored:
# the buy button disabled and without its badge; the coin button's rewarded ad (its close
# button clicked once the countdown has ended) pays 200 coins, which opens the button and
# shows the red badge; a purchase then takes 500 coins. The sound device cannot be opened
# here (no such SDL audio driver): a warning, and the game plays on. Colours are counted
# in boxes of the 720 x 1280 window (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_shop
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../window/seed_store.sh"
export SDL_AUDIODRIVER=no-such-driver

run=(--scene GameScene --ads fill=1,display-fail=0,load=0.5,length=1
     --click 30:99,415 --click 70:525,865 --click 150:642,78 --click 190:245,865)
shoot() {  # FRAMES FILE
    seed_store "$tmp/data$1" ClearedLevel=1 TotalCoin=499
    shoot_window "$1" "$2"
}
buy_face='adgold@110,815,380,915'
badge='alarm@75,785,123,833'

shoot 60 "$tmp/closed_shop.png"
grep -q "\[warning\] sound: no audio (SDL audio: .*); the game plays silently" "$tmp/err60" ||
    fail "no warning about the sound: $(grep -i sound "$tmp/err60")"
check_picture "$tmp/closed_shop.png" "$buy_face<=200" "$badge<=20"

shoot 180 "$tmp/open_shop.png"
grep -q "simulated ad network: showing the rewarded ad" "$tmp/err180" || fail "no ad shown: $(tail -5 "$tmp/err180")"
[ "$(stored_int "$tmp/data180" TotalCoin)" = 699 ] || fail "the ad paid $(stored_int "$tmp/data180" TotalCoin)"
check_picture "$tmp/open_shop.png" "$buy_face>=12000" "$badge>=800"

shoot 210 "$tmp/bought.png"
[ "$(stored_int "$tmp/data210" TotalCoin)" = 199 ] || fail "the purchase left $(stored_int "$tmp/data210" TotalCoin)"
check_picture "$tmp/bought.png" "$buy_face<=200" "$badge<=20"
echo ok
