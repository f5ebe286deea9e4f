#!/usr/bin/env bash
# --ads and HERD_ADS set the simulated ad network; a bad value exits 2 naming the fault;
# "off" never finishes the SDK's initialisation; headless an ad closes by itself; the
# SDK key from the build settings is never written to the log.
set -u
herd=$1
root=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bad() {  # EXPECTED-LINE ARGS...: env HERD_ADS may be set by the caller
    local expected=$1
    shift
    "$herd" --headless --frames 1 --data-dir "$tmp/bad" "$@" >/dev/null 2>"$tmp/bad.err"
    local rc=$?
    [ "$rc" -eq 2 ] || fail "$* exited $rc, expected 2"
    grep -qxF "$expected" "$tmp/bad.err" || fail "$*: no line '$expected' in: $(cat "$tmp/bad.err")"
}
bad "herd: --ads: fill wants a share from 0 to 1, not '1.5'" --ads fill=1.5
bad "herd: --ads: length wants seconds from 0.1 to 600, not 'five'" --ads length=five
bad "herd: --ads: seed wants a whole number from 0 to 4294967295, not '2.5'" --ads seed=2.5
bad "herd: --ads: unknown key 'colour' (keys: fill, load, display-fail, length, seed)" --ads colour=red
bad "herd: --ads: 'fill' is not KEY=VALUE (keys: fill, load, display-fail, length, seed)" --ads fill
bad "herd: --ads needs a value (see --help)" --ads
HERD_ADS=load=-1 bad "herd: HERD_ADS: load wants seconds from 0 to 600, not '-1'"

# Off: the SDK is asked to initialise and never finishes, so no format is set up.
"$herd" --headless --scene AdShowcaseRewarded --ads off --frames 300 --data-dir "$tmp/off" 2>"$tmp/off.err" ||
    fail "--ads off exited $?: $(tail -3 "$tmp/off.err")"
grep -q "simulated ad network: off" "$tmp/off.err" || fail "no 'off' line: $(cat "$tmp/off.err")"
grep -q "InitializeBannerAds" "$tmp/off.err" && fail "formats were set up with the network off"

# Headless, from the environment: the rewarded ad shows, pays and closes by itself.
HERD_ADS=fill=1,display-fail=0,length=2 "$herd" --headless --scene AdShowcaseRewarded --frames 240 \
    --data-dir "$tmp/on" 2>"$tmp/on.err" || fail "headless showcase exited $?: $(tail -3 "$tmp/on.err")"
grep -q "simulated ad network: .*ads of 2 s" "$tmp/on.err" || fail "HERD_ADS was not used: $(head -5 "$tmp/on.err")"
grep -q "showcase: reward paid" "$tmp/on.err" || fail "no reward paid: $(tail -5 "$tmp/on.err")"

key=$(sed -n 's/.*"sdkKey": *"\([^"]*\)".*/\1/p' "$root/data/AdSettings.json")
[ ${#key} -eq 86 ] || fail "the build settings' key is not 86 characters"
for f in "$tmp"/*.err "$tmp"/*/herd.log; do
    grep -qF "$key" "$f" && fail "the SDK key appears in $f"
done
grep -qi "AddressSanitizer\|runtime error" "$tmp"/*.err && fail "sanitizer report"
echo ok
