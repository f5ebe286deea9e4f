#!/usr/bin/env bash
# Keys in the game: held right, the herd of stage 1 runs to the track's right edge; Escape in a stage opens the settings panel instead of leaving, and a second
# Escape closes it; Escape on the loading screen leaves the game. Colours are counted in
# boxes of the 720 x 1280 window (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_keys
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
export SDL_AUDIODRIVER=dummy

# Untouched, the herd waits in the middle of the track; held right for two seconds, it has run
# to the track's right edge, and the camera after it: the floor is all left of the herd.
run=(--scene GameScene)
shoot_window 150 "$tmp/still.png"
check_picture "$tmp/still.png" \
    'fur@240,700,480,1100>=1500' \
    'floor@480,600,600,1000>=30000'
run=(--scene GameScene --key 20-150:right)
shoot_window 150 "$tmp/right.png"
check_picture "$tmp/right.png" \
    'fur@240,700,480,1100>=1500' \
    'floor@480,600,600,1000<=300' \
    'floor@0,600,400,1000>=80000'

# Escape once: the panel's cream card is up at frame 60 and the run goes on to its end.
run=(--scene GameScene --key 30-31:escape)
shoot_window 60 "$tmp/escape.png"
check_picture "$tmp/escape.png" 'white@80,320,640,380>=20000'
# Twice: the panel is gone again.
run=(--scene GameScene --key 30-31:escape --key 45-46:escape)
shoot_window 60 "$tmp/escape_twice.png"
check_picture "$tmp/escape_twice.png" 'white@80,320,640,380<=2000'

# On the loading screen nothing answers Escape: the game leaves long before frame 60.
xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --key 5-6:escape --frames 60 --screenshot "$tmp/loading.png" \
    --data-dir "$tmp/loading" >/dev/null 2>"$tmp/loading.err"
rc=$?
[ "$rc" -eq 1 ] && grep -q "no screenshot was written" "$tmp/loading.err" ||
    fail "Escape on the loading screen did not leave the game (exit $rc): $(tail -3 "$tmp/loading.err")"
grep -qi "AddressSanitizer\|runtime error" "$tmp/loading.err" && fail "sanitizer report: $(cat "$tmp/loading.err")"

for bad in "--key 5:right" "--key 6-5:right" "--key 5-6:" "--key 5-6:Right" "--key -1-6:w"; do
    # shellcheck disable=SC2086
    "$herd" --headless $bad >/dev/null 2>"$tmp/bad.err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$bad' exited $rc, expected 2"
    grep -q -- "--key wants A-B:NAME" "$tmp/bad.err" || fail "'$bad' said: $(cat "$tmp/bad.err")"
done
echo ok
