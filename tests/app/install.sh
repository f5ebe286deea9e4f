#!/usr/bin/env bash
# The build installed into a scratch prefix runs from there: the program finds its data and
# its window module from its own location, --resources still points elsewhere, --version
# names the version of the build files, and the desktop's entry and icons are in place.
set -u
herd=$1
source_dir=$2
build=$(dirname "$herd")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix="$tmp/prefix with space"

# Stripped: the sanitizers' build is large, and the installed program needs none of its symbols.
cmake --install "$build" --prefix "$prefix" --strip >"$tmp/install.out" 2>&1 ||
    fail "cmake --install exited $?: $(tail -5 "$tmp/install.out")"
for file in bin/herd lib/herd/herd_http.so share/herd/Scenes/GameScene.json share/herd/art/models.json \
    share/applications/herd.desktop share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/herd.png; do
    [ -f "$prefix/$file" ] || fail "the install has no $file"
done
installed="$prefix/bin/herd"
grep -q '^Exec=herd$' "$prefix/share/applications/herd.desktop" || fail "the desktop entry does not start herd"
grep -q '^Icon=herd$' "$prefix/share/applications/herd.desktop" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/herd.desktop" || fail "the desktop entry is not valid"
fi

version=$(sed -n 's/^project(herd VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in $source_dir/CMakeLists.txt"
"$installed" --version >"$tmp/version" 2>&1 || fail "--version exited $?"
grep -Eq "^herd $version \(commit [0-9a-f]{7,}(-dirty)?\)$|^herd $version \(commit unknown\)$" "$tmp/version" ||
    fail "--version printed '$(cat "$tmp/version")', not herd $version and a commit"

# Headless from anywhere: the data comes from the prefix, not from the checkout it was built in,
# and the HTTP module from lib/herd/ (asked for a port nobody listens on, it cannot connect).
# Headless frames do not wait for the fetch's thread, and a run that ends first cancels it:
# on a busy machine a longer run gives the thread its turn.
for frames in 300 3000 30000; do
    (cd "$tmp" && timeout 60 "$installed" --headless --frames $frames --scene GameScene --data-dir "$tmp/store" \
        --network up --remote-config http://127.0.0.1:9/config) 2>"$tmp/err" ||
        fail "the installed program exited $?: $(tail -5 "$tmp/err")"
    grep -q "fetch from http://127.0.0.1:9/config failed: could not connect" "$tmp/err" && break
done
grep -qF "resources: $prefix/share/herd" "$tmp/err" || fail "the data was not read from the prefix: $(cat "$tmp/err")"
grep -q "fetch from http://127.0.0.1:9/config failed: could not connect" "$tmp/err" ||
    fail "the remote configuration did not reach the network in $frames frames: $(grep -i fetch "$tmp/err")"
grep -q "not found" "$tmp/err" && fail "the installed data is missing a file: $(grep "not found" "$tmp/err")"
grep -qi "AddressSanitizer\|runtime error" "$tmp/err" && fail "sanitizer report: $(cat "$tmp/err")"
timeout 60 "$installed" --headless --frames 10 --resources "$source_dir/data" --data-dir "$tmp/store" 2>"$tmp/err" ||
    fail "--resources exited $?"
grep -qF "resources: $source_dir/data (--resources)" "$tmp/err" || fail "--resources was not used: $(cat "$tmp/err")"

# The window module is found in lib/herd/ and draws the installed data.
if [ -f "$build/herd_window.so" ] && command -v xvfb-run >/dev/null; then
    [ -f "$prefix/lib/herd/herd_window.so" ] || fail "the install has no lib/herd/herd_window.so"
    # The GL driver keeps allocations past exit that the leak checker cannot attribute.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 timeout 100 xvfb-run -a -s "-screen 0 1280x1400x24" "$installed" \
        --frames 30 --screenshot "$tmp/window.png" --data-dir "$tmp/store" >"$tmp/out" 2>"$tmp/err" ||
        fail "the installed program's window run exited $?: $(tail -5 "$tmp/err")"
    [ -s "$tmp/window.png" ] || fail "the installed program's window drew no picture"
fi
echo ok
