#!/usr/bin/env bash
# `herd validate` accepts a good template, names each fault of a broken one with the file
# and the JSON path, and says so in its exit status.
set -u
herd=$1
src=$2
data="$src/tests/data/templates"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" validate --root "$data" "$data/good.json" >"$tmp/out" 2>"$tmp/err" || fail "good.json exited $?: $(cat "$tmp/err")"
grep -qx "ok: $data/good.json" "$tmp/out" || fail "no ok line for good.json: $(cat "$tmp/out")"

check_bad() {
    local file=$1 expected=$2
    "$herd" validate --root "$data" "$data/$file" >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    [ "$rc" -eq 1 ] || fail "$file exited $rc, expected 1"
    grep -qF -- "$expected" "$tmp/err" || fail "$file: no line with '$expected' in: $(cat "$tmp/err")"
    grep -q "^ok:" "$tmp/out" && fail "$file reported ok"
    return 0
}
check_bad bad_json.json "$data/bad_json.json: malformed JSON: parse error at line 6"
check_bad unknown_type.json "$data/unknown_type.json: /root/children/0/components/0/type: unknown component type \"NoSuchComponent\""
check_bad Stages/Stage_900.json "/root: a stage template needs a StageManager component on its root"
check_bad missing.json "$data/missing.json: not found"

# A stage nested thousands of objects deep is refused while it is read, not crashed on.
{
    printf '{"root": '
    printf '{"children": [%.0s' $(seq 3000)
    printf '{}'
    printf ']}%.0s' $(seq 3000)
    printf '}'
} >"$tmp/deep.json"
"$herd" validate "$tmp/deep.json" >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 1 ] || fail "deep.json exited $rc, expected 1: $(head -c 2000 "$tmp/err")"
grep -qF -- "$tmp/deep.json: /root/children/0/children/0/children/.../0/children/0/children/0/children: JSON nested deeper than 256 levels" "$tmp/err" ||
    fail "deep.json: no depth line in: $(head -c 2000 "$tmp/err")"

# One bad file among good ones fails the run; the good ones are still reported.
"$herd" validate --root "$data" "$data/good.json" "$data/unknown_type.json" >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 1 ] || fail "mixed run exited $rc, expected 1"
grep -q "ok: $data/good.json" "$tmp/out" || fail "mixed run lost the ok line"

"$herd" validate >/dev/null 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "validate without files exited $rc, expected 2"
echo ok
