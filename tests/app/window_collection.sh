#!/usr/bin/env bash
# The collection book in the window, opened by the game scene's book button on level 2
# with 600 coins stored: the first skin outlined in gold, the seven others under locks;
# the shop's buy button unlocks one of them and the outline moves to it; a tap on the
# first skin brings the outline back and stores the choice; the close button closes the
# book. Colours are counted in boxes of the 720 x 1280 window (see
# tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_collection
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../window/seed_store.sh"

run=(--scene GameScene --click 30:99,415 --click 70:245,865 --click 110:135,510 --click 140:360,1060)
shoot() {  # FRAMES FILE
    seed_store "$tmp/data$1" ClearedLevel=1 TotalCoin=600
    shoot_window "$1" "$2"
}
first_ring='adgold@60,435,210,585'
grid_rings='adgold@60,435,660,750'

shoot 50 "$tmp/book.png"
check_picture "$tmp/book.png" "$first_ring>=1500" 'white@40,330,680,420>=20000' 'ink@365,445,505,575>=3000'

shoot 100 "$tmp/bought.png"
check_picture "$tmp/bought.png" "$first_ring<=100" "$grid_rings>=1500"
[ "$(stored_int "$tmp/data100" SelectedSkinId)" != 0 ] || fail "the bought skin is not selected"
[ "$(stored_int "$tmp/data100" TotalCoin)" = 100 ] || fail "the price was not taken: $(stored_int "$tmp/data100" TotalCoin)"

shoot 130 "$tmp/tapped.png"
check_picture "$tmp/tapped.png" "$first_ring>=1500"
[ "$(stored_int "$tmp/data130" SelectedSkinId)" = 0 ] || fail "the tap did not select the first skin"

shoot 160 "$tmp/closed.png"
check_picture "$tmp/closed.png" 'white@40,330,680,420<=2000'
echo ok
