# Sourced by the window tests under tests/app/: a scratch folder, the virtual display,
# and check_picture, which counts colours in boxes of a screenshot with
# herd_screenshot_probe (see screenshot_probe.cpp) and keeps a failed picture for a look.
# Expects $herd (the executable) and $picture_prefix (the name failed pictures start with).
set -u
probe_bin="$(dirname "$herd")/herd_screenshot_probe"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (Debian package xvfb)"
[ -x "$probe_bin" ] || fail "no $probe_bin (build the herd_screenshot_probe target)"

# The GL driver keeps allocations past exit that the leak checker cannot attribute; the
# headless tests check our own leaks.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

check_picture() {  # FILE CHECK...
    "$probe_bin" "$@" && return 0
    local kept="${TMPDIR:-/tmp}/${picture_prefix}_$(basename "$1")"
    cp "$1" "$kept"
    fail "$(basename "$1") looks wrong (kept as $kept)"
}

# Runs "$herd" "${run[@]}" in the window for FRAMES frames and writes the last to FILE;
# its standard error is left in $tmp/errFRAMES.
shoot_window() {  # FRAMES FILE
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" "${run[@]}" --frames "$1" --screenshot "$2" \
        --data-dir "$tmp/data$1" >"$tmp/out$1" 2>"$tmp/err$1" || fail "window run of $1 frames exited $?: $(tail -5 "$tmp/err$1")"
    grep -qi "AddressSanitizer\|runtime error" "$tmp/err$1" && fail "sanitizer report: $(cat "$tmp/err$1")"
}
