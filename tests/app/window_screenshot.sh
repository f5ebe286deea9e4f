#!/usr/bin/env bash
# The executable opens its window on a virtual display, draws, and writes a screenshot of
# its last frame; without a display it says how to run instead.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (Debian package xvfb)"

# The GL driver keeps allocations past exit that the leak checker cannot attribute; the
# headless tests check our own leaks.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

# Below full scale the 3D view is stretched over the window: the picture keeps the window's size.
for scale in 1 0.7 auto; do
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames 30 --render-scale "$scale" --screenshot "$tmp/out.png" \
        --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" || fail "windowed run at $scale exited $?: $(tail -5 "$tmp/err")"
    [ -s "$tmp/out.png" ] || fail "no screenshot written at $scale"
    # A PNG starts with its signature, then the IHDR chunk with width and height.
    [ "$(head -c 8 "$tmp/out.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "out.png is not a PNG"
    size=$(od -An -tu1 -j16 -N8 "$tmp/out.png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
    [ "$size" = "720x1280" ] || fail "the screenshot at $scale is $size, expected 720x1280"
    rm -f "$tmp/out.png"
done

# Pictures of chosen frames in one run, the same as a run of that many frames would take;
# one past the run's end is named as not written.
xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames 12 --screenshot-at 5:"$tmp/a.png" \
    --screenshot-at 12:"$tmp/b.png" --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" || fail "two shots exited $?: $(tail -5 "$tmp/err")"
[ -s "$tmp/a.png" ] && [ -s "$tmp/b.png" ] || fail "not both screenshots were written"
xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames 5 --screenshot "$tmp/c.png" --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "--screenshot of frame 5 exited $?: $(tail -5 "$tmp/err")"
cmp -s "$tmp/a.png" "$tmp/c.png" || fail "--screenshot-at 5 differs from the last frame of --frames 5"
xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames 5 --screenshot-at 9:"$tmp/late.png" --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 1 ] || fail "a shot past the last frame exited $rc, expected 1"
grep -qF "herd: no screenshot was written to $tmp/late.png" "$tmp/err" || fail "the missing shot is not named: $(tail -3 "$tmp/err")"

# No display at all: a clear line and exit status 1.
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$herd" --frames 1 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 1 ] || fail "without a display exited $rc, expected 1"
grep -qx "No display found: run with --headless" "$tmp/err" || fail "no 'No display found' line in: $(cat "$tmp/err")"
echo ok
