#!/usr/bin/env bash
# The town in the window with 650 coins stored and a dog saved: the empty room has no
# rug, sofa or table (the dog's red collar is all the red there); three clicks on the buy
# button buy them for 100, 200 and 300 coins, each shown in the room, and leave 50 coins
# and room level 3 in the store. Colours are counted in boxes of the 720 x 1280 window
# (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_town
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../window/seed_store.sh"
export SDL_AUDIODRIVER=dummy

rug='rugred@180,780,540,930'
sofa='sofateal@170,570,390,700'
table='tabletop@290,740,430,800'
buy=360,1070

run=(--scene TownScene)
seed_store "$tmp/data40" TotalCoin=650 SavedAnimalCount_2=2
shoot_window 40 "$tmp/empty.png"
check_picture "$tmp/empty.png" "$rug<=400" "$sofa<=50" "$table<=50"

run=(--scene TownScene --click "20:$buy" --click "40:$buy" --click "60:$buy")
seed_store "$tmp/data130" TotalCoin=650 SavedAnimalCount_2=2
shoot_window 130 "$tmp/bought.png"
for n in 1 2 3; do
    grep -q "town: item $n bought for ${n}00 coins" "$tmp/err130" || fail "item $n not bought: $(grep town "$tmp/err130")"
done
[ "$(stored_int "$tmp/data130" RoomLevel)" = 3 ] || fail "room level $(stored_int "$tmp/data130" RoomLevel) stored"
[ "$(stored_int "$tmp/data130" TotalCoin)" = 50 ] || fail "$(stored_int "$tmp/data130" TotalCoin) coins stored"
check_picture "$tmp/bought.png" "$rug>=5000" "$sofa>=8000" "$table>=2500"
echo ok
