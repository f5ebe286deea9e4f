#!/usr/bin/env bash
# The settings panel in the window, opened by the game scene's settings button: both
# switches green, the coin badge on the follow button; a click on the sound switch turns
# it grey and stores it off; a click on the follow button starts the desktop's opener
# (a stand-in xdg-open on PATH that notes its arguments) with the address as its one
# argument, pays the gift and takes the badge away; the OK button closes the panel. The
# audio runs on SDL's dummy device. Colours are counted in boxes of the 720 x 1280 window
# (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_settings
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"

mkdir -p "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s|' "\$@" >>"$tmp/opened"
OPENER
chmod +x "$tmp/bin/xdg-open"
export PATH="$tmp/bin:$PATH"
export SDL_AUDIODRIVER=dummy

run=(--scene GameScene --click 30:641,85 --click 60:515,450 --click 90:360,760 --click 130:360,1000)

# Open: the two green switches, the cream card, the gold badge.
shoot_window 50 "$tmp/open.png"
grep -q "sound: playing on dummy" "$tmp/err50" || fail "no sound device: $(grep sound "$tmp/err50")"
check_picture "$tmp/open.png" \
    'floor@440,412,590,488>=6000' \
    'floor@440,542,590,618>=6000' \
    'adgold@470,650,580,705>=2500' \
    'white@80,320,640,380>=20000'

# The sound switch flipped: grey, while the vibration switch stays green.
shoot_window 85 "$tmp/sound_off.png"
check_picture "$tmp/sound_off.png" \
    'floor@440,412,590,488<=60' \
    'floor@440,542,590,618>=6000'
[ "$(sqlite3 "$tmp/data85/settings.db" "SELECT ival FROM kv WHERE key='SoundActive'")" = 0 ] ||
    fail "the sound switch was not stored off"

# The follow link: the opener got the address as its only argument, the gift is paid once
# and stored, and the badge has gone.
shoot_window 120 "$tmp/followed.png"
[ "$(cat "$tmp/opened")" = "https://www.instagram.com/herd.game/|" ] || fail "the opener got: $(cat "$tmp/opened")"
grep -q "CoinRewardManager: the follow gift of 100 coins is paid" "$tmp/err120" || fail "no gift: $(tail -5 "$tmp/err120")"
[ "$(sqlite3 "$tmp/data120/settings.db" "SELECT ival FROM kv WHERE key='TotalCoin'")" = 100 ] || fail "the gift is not stored"
check_picture "$tmp/followed.png" 'adgold@470,650,580,705<=100'

# OK: the panel closes and the stage shows again.
shoot_window 150 "$tmp/closed.png"
check_picture "$tmp/closed.png" 'white@80,320,640,380<=2000'
echo ok
