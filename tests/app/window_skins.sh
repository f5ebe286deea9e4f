#!/usr/bin/env bash
# The skin get panel in the window, from the SkinGetPreview scene: the present bar part
# filled, then full with the next skin's icon (the pink skin's ribbon) and the free
# button. Then the stored form of the taken skin read back by a fresh game: a headless
# preview takes the pink skin, and stage 1 in the window shows its trail behind the herd,
# where the default white trail leaves no pink. Colours are counted in boxes (see
# tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_skins
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"

# The preview starts at 0.5 s; the bar fills from two thirds between 0.8 s and 1.4 s, the
# free button comes at 1.6 s and the preview takes the skin at 3.5 s.
run=(--scene SkinGetPreview)
shoot_window 66 "$tmp/filling.png"
check_picture "$tmp/filling.png" \
    'bargold@110,705,480,755>=12000' \
    'bargold@545,705,615,755<=100' \
    'white@300,705,420,755>=300'
shoot_window 180 "$tmp/full.png"
check_picture "$tmp/full.png" \
    'bargold@545,705,615,755>=2000' \
    'skinpink@240,400,480,580>=6000' \
    'bargold@180,920,540,1020>=20000'

"$herd" --headless --scene SkinGetPreview --frames 300 --data-dir "$tmp/taken" >"$tmp/taken.out" 2>"$tmp/taken.err" ||
    fail "headless preview exited $?: $(tail -3 "$tmp/taken.err")"
grep -q "preview: skin 1 unlocked and selected" "$tmp/taken.err" || fail "no skin taken: $(tail -5 "$tmp/taken.err")"

# Stage 1 a few seconds in, the herd running up the screen: its trail shows below the sheep.
stage() {  # DATA-DIR FILE
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --scene GameScene --autoplay --levels 1 --seed 7 --frames 250 \
        --screenshot "$2" --data-dir "$1" >"$tmp/stage.out" 2>"$tmp/stage.err" ||
        fail "stage run exited $?: $(tail -5 "$tmp/stage.err")"
}
stage "$tmp/taken" "$tmp/pink.png"
check_picture "$tmp/pink.png" 'skinpink@300,1000,420,1160>=300'
stage "$tmp/fresh" "$tmp/white.png"
check_picture "$tmp/white.png" 'skinpink@300,1000,420,1160<=20'
echo ok
